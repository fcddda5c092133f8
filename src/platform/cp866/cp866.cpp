// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include "platform/cp866/cp866.hpp"

namespace classbook::cp866 {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::string_view cp866_text) {
  std::string out;
  append_as_utf8(out, cp866_text);
  return out;
}

void append_as_utf8(std::string& out, std::string_view cp866_text) {
  // Inside texts control bytes stay themselves; only the console shows them as glyphs. No
  // character of the code page takes more than 3 bytes: room for all of them at once.
  const std::size_t start = out.size();
  out.resize(start + 3 * cp866_text.size());
  char* at = out.data() + start;
  for (char ch : cp866_text) {
    const Utf8Bytes& u = utf8_table[static_cast<unsigned char>(ch)];
    at[0] = u.bytes[0];
    at[1] = u.bytes[1];
    at[2] = u.bytes[2];
    at += u.length;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::optional<std::string> from_utf8(std::string_view utf8_text) {
  // Never longer than its UTF-8: written in place, every name of a listed tree passes here.
  std::string out(utf8_text.size(), '\0');
  char* at = out.data();
  while (!utf8_text.empty()) {
    const auto b0 = static_cast<unsigned char>(utf8_text[0]);
    if (b0 < 0x80) {
      *at++ = utf8_text[0];
      utf8_text.remove_prefix(1);
      continue;
    }
    // The letters А-я, two bytes from D0 90 to D1 8F: most of a Russian name, without the
    // general decoding.
    if (utf8_text.size() >= 2 && (b0 == 0xD0 || b0 == 0xD1)) {
      const auto b1 = static_cast<unsigned char>(utf8_text[1]);
      const char32_t c = (char32_t(b0 & 0x1F) << 6) | (b1 & 0x3F);
      if ((b1 & 0xC0) == 0x80 && c >= U'А' && c <= U'я') {
        *at++ = static_cast<char>(c <= U'п' ? 0x80 + (c - U'А') : 0xE0 + (c - U'р'));
        utf8_text.remove_prefix(2);
        continue;
      }
    }
    const auto d = decode_utf8(utf8_text);
    if (d.length == 0) return std::nullopt;
    const auto b = from_unicode(d.code_point);
    if (!b) return std::nullopt;
    *at++ = static_cast<char>(*b);
    utf8_text.remove_prefix(d.length);
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

}  // namespace classbook::cp866
