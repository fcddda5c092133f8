// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Looking at a data file's bytes: its lines as written, and whether it is code page 866 text.
#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/cp866/cp866.hpp"
#include "tree/core.hpp"

namespace classbook::tree {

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

// Cyrillic letters in UTF-8 are two bytes, D0 or D1 and then 80-BF: in code page 866 that is
// a box-drawing corner followed by a letter, which no register's name holds.
bool looks_like_utf8_cyrillic(std::string_view text, std::size_t& first) {
  int pairs = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(text[i + 1]);
    if ((a == 0xD0 || a == 0xD1) && b >= 0x80 && b <= 0xBF) {
      if (pairs++ == 0) first = i;
      ++i;
    }
  }
  if (pairs < 2) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = cp866::decode_utf8(text.substr(i));
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}
}  // namespace

RawLines raw_lines(std::string_view bytes) {
  const std::string_view text = text_part(bytes);
  RawLines out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;  // a plain scan: find_first_of searches its set at every byte
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    out.lines.emplace_back(text.substr(i, end - i));
    if (end == text.size()) return out;  // the last line, without its end
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  out.final_line_end = !text.empty();
  return out;
}

std::optional<TextFault> text_fault(std::string_view bytes) {
  const std::string_view text = text_part(bytes);
  // The control bytes and DEL by a look at a table: every byte of the tree passes here.
  static constexpr std::array<bool, 256> kNoText = [] {
    std::array<bool, 256> no{};
    for (int b = 0; b < 32; ++b) no[b] = b != '\r' && b != '\n';
    no[0x7F] = true;
    return no;
  }();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (kNoText[b]) {
      char message[96];
      std::snprintf(message, sizeof message, "байт 0x%02X — не текст CP866", b);
      return TextFault{message, line_of(text, i)};
    }
  }
  std::size_t first = 0;
  if (looks_like_utf8_cyrillic(text, first))
    return TextFault{"текст записан в UTF-8, а не в CP866: журнал покажет его неверными знаками",
                     line_of(text, first)};
  return std::nullopt;
}

}  // namespace classbook::tree
