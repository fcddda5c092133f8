// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Looking at a data file's bytes: its lines as written, and whether it is code page 866 text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::companion {

namespace {
constexpr char kCtrlZ = 26;

std::string_view text_part(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kCtrlZ));
}

int line_of(std::string_view text, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++line;
  }
  return line;
}

// Whether the whole text decodes as UTF-8.
bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = cp866::decode_utf8(text.substr(i));
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}
}  // namespace

RawLines raw_lines(std::string_view bytes) {
  RawLineViews views = raw_line_views(bytes);
  RawLines out;
  out.lines.assign(views.lines.begin(), views.lines.end());
  out.final_line_end = views.final_line_end;
  return out;
}

RawLineViews raw_line_views(std::string_view bytes) {
  RawLineViews out;
  raw_line_views(bytes, out);
  return out;
}

void raw_line_views(std::string_view bytes, RawLineViews& out) {
  const std::string_view text = text_part(bytes);
  out.lines.clear();
  out.final_line_end = false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;  // a plain scan: find_first_of searches its set at every byte
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    out.lines.emplace_back(text.substr(i, end - i));
    if (end == text.size()) return;  // the last line, without its end
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  out.final_line_end = !text.empty();
}

namespace {
// What a byte is to the look at a file's text: most are text; CR and LF end lines; a control
// byte or DEL is no text; D0 and D1 may start a Cyrillic letter written in UTF-8.
enum : std::uint8_t { kText, kNoText, kUtf8Lead, kLineEnd };
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> c{};
  for (int b = 0; b < 32; ++b) c[b] = b != '\r' && b != '\n' ? kNoText : kLineEnd;
  c[0x7F] = kNoText;
  c[0xD0] = c[0xD1] = kUtf8Lead;
  return c;
}();

TextFault no_text_fault(unsigned char b, int line) {
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", b);
  return TextFault{say(_("the byte %s is no CP866 text"), {code}), line};
}

TextFault utf8_fault(int line) {
  return TextFault{std::string(_("the text is written in UTF-8, not in CP866: the register "
                                 "shows it in the wrong characters")),
                   line};
}

bool continues_utf8(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return false;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  return next >= 0x80 && next <= 0xBF;
}
}  // namespace

std::optional<TextFault> lines_and_text_fault(std::string_view bytes, RawLineViews& out) {
  const std::string_view text = text_part(bytes);
  out.lines.clear();
  out.final_line_end = false;
  std::optional<TextFault> fault;
  int pairs = 0, first_pair_line = 0;
  std::size_t start = 0;  // of the line under way
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    switch (kClass[b]) {
      case kText:
        continue;
      case kLineEnd:
        out.lines.emplace_back(text.substr(start, i - start));
        if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
        continue;
      case kNoText:
        // The line it stands on: as many lines have ended before it.
        if (!fault) fault = no_text_fault(b, static_cast<int>(out.lines.size()) + 1);
        continue;
      default:  // kUtf8Lead
        if (!fault && continues_utf8(text, i)) {
          if (pairs++ == 0) first_pair_line = static_cast<int>(out.lines.size()) + 1;
          ++i;  // a continuation byte, no line end
        }
    }
  }
  if (start < text.size())
    out.lines.emplace_back(text.substr(start));  // the last line, without its end
  else
    out.final_line_end = !text.empty();
  if (!fault && pairs >= 2 && valid_utf8(text)) fault = utf8_fault(first_pair_line);
  return fault;
}

std::optional<TextFault> text_fault(std::string_view bytes) {
  const std::string_view text = text_part(bytes);
  // Cyrillic letters in UTF-8 are two bytes, D0 or D1 and then 80-BF: in code page 866 that
  // is a box-drawing corner followed by a letter, which no register's name holds.
  int pairs = 0;
  std::size_t first_pair = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::uint8_t c = kClass[b];
    if (c == kText) continue;
    if (c == kLineEnd) continue;
    if (c == kNoText) return no_text_fault(b, line_of(text, i));
    if (continues_utf8(text, i)) {
      if (pairs++ == 0) first_pair = i;
      ++i;
    }
  }
  if (pairs >= 2 && valid_utf8(text)) return utf8_fault(line_of(text, first_pair));
  return std::nullopt;
}

}  // namespace classbook::companion
