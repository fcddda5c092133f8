// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The programs' lines on their standard streams in the locale's character set, converted by
// the C library as the screen's characters are.
#include <langinfo.h>

#include <sys/types.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "platform/console/charset.hpp"
#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

// The C and POSIX locales count as UTF-8, as they do for the screen. The locale is taken
// from the environment at the first line written, not at the program's start.
bool locale_is_utf8() {
  static const bool utf8 = [] {
    if (locale_is_utf8_by_name(locale_name_for_characters())) return true;
    std::setlocale(LC_CTYPE, "");
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || codeset == "ASCII";
  }();
  return utf8;
}

bool valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const cp866::Decoded d = cp866::decode_utf8(text);
    if (d.length == 0) return false;
    text.remove_prefix(d.length);
  }
  return true;
}

}  // namespace

std::string in_locale_charset(std::string_view utf8_text) {
  if (locale_is_utf8()) return std::string(utf8_text);
  std::string out;
  while (!utf8_text.empty()) {
    const cp866::Decoded d = cp866::decode_utf8(utf8_text);
    if (d.length == 0) {  // not UTF-8: nothing to spell
      utf8_text.remove_prefix(1);
      continue;
    }
    utf8_text.remove_prefix(d.length);
    if (d.code_point < 0x80) {
      out += static_cast<char>(d.code_point);
      continue;
    }
    // wchar_t holds Unicode code points with the GNU C library.
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    const std::size_t size = std::wcrtomb(bytes, static_cast<wchar_t>(d.code_point), &state);
    if (size == static_cast<std::size_t>(-1) || size == 0)
      out += substitute(d.code_point);
    else
      out.append(bytes, size);
  }
  return out;
}

std::optional<std::string> utf8_from_locale(std::string_view text) {
  if (locale_is_utf8()) {
    if (!valid_utf8(text)) return std::nullopt;
    return std::string(text);
  }
  std::string out;
  std::mbstate_t state{};
  while (!text.empty()) {
    wchar_t c = 0;
    const std::size_t size = std::mbrtowc(&c, text.data(), text.size(), &state);
    if (size == static_cast<std::size_t>(-1) || size == static_cast<std::size_t>(-2))
      return std::nullopt;
    const std::size_t used = size == 0 ? 1 : size;
    cp866::append_utf8(out, static_cast<char32_t>(c));
    text.remove_prefix(used);
  }
  return out;
}

void write_text(std::FILE* to, std::string_view utf8_text) {
  const std::string spelled = in_locale_charset(utf8_text);
  std::fwrite(spelled.data(), 1, spelled.size(), to);
}

namespace {

// What the stream holds between writes: a character cut by the stream's buffer.
struct Spelling {
  std::FILE* to;
  std::string pending;
};

// The longest start of `text` that ends on a whole UTF-8 character.
std::size_t whole_characters(std::string_view text) {
  std::size_t end = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > back) end = text.size() - back;
    break;
  }
  return end;
}

ssize_t write_spelled(void* cookie, const char* bytes, std::size_t size) {
  Spelling& s = *static_cast<Spelling*>(cookie);
  s.pending.append(bytes, size);
  const std::size_t whole = whole_characters(s.pending);
  const std::string spelled = in_locale_charset(std::string_view(s.pending).substr(0, whole));
  s.pending.erase(0, whole);
  if (std::fwrite(spelled.data(), 1, spelled.size(), s.to) != spelled.size() ||
      std::fflush(s.to) != 0)
    return -1;
  return static_cast<ssize_t>(size);
}

int close_spelled(void* cookie) {
  Spelling* s = static_cast<Spelling*>(cookie);
  const int result = std::fflush(s->to) == 0 ? 0 : EOF;
  delete s;
  return result;
}

}  // namespace

LocaleStream::LocaleStream(std::FILE* to) : to_(to), stream_(to) {
  if (locale_is_utf8()) return;
  auto* state = new Spelling{to, {}};
  cookie_io_functions_t io{};
  io.write = write_spelled;
  io.close = close_spelled;
  stream_ = fopencookie(state, "w", io);
  if (!stream_) {
    delete state;
    stream_ = to;
  }
}

LocaleStream::~LocaleStream() {
  if (stream_ == to_)
    std::fflush(stream_);
  else
    std::fclose(stream_);
}

}  // namespace classbook::console
