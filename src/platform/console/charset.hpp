// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The terminal's character set: how each code page 866 character of the screen is spelled
// on the terminal, and which code page 866 character a byte typed there is.
//
// UTF-8 is what today's terminals speak. A single-byte set is built once from the set's own
// encoding of each Unicode character (the terminal host asks the C library); a character
// the set lacks is shown as a plain ASCII substitute. Pure tables: no locale is read here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace classbook::console {

class Charset {
 public:
  // The set's byte for a Unicode character, or nothing when the set lacks it.
  using Encoder = std::function<std::optional<std::uint8_t>(char32_t)>;

  static Charset utf8();
  // A single-byte set that keeps ASCII as it is; `encode` is asked about the characters of
  // code page 866 above ASCII.
  static Charset single_byte(const Encoder& encode);

  bool is_utf8() const { return utf8_; }
  // Whether the set holds the Cyrillic letters А-Я and а-я, which every text of the register
  // is written in. A set without them cannot show the program.
  bool has_cyrillic() const { return has_cyrillic_; }

  // The bytes that show the code page 866 character `ch` as the console shows it.
  std::string_view glyph(std::uint8_t ch) const {
    const Glyph& g = glyphs_[ch];
    return std::string_view(g.bytes.data(), g.size);
  }
  // Puts the glyph's bytes at `to`, which has room for kMaxGlyph bytes, and returns how many
  // it takes: a copy of a fixed size, which the compiler makes in one move.
  static constexpr std::size_t kMaxGlyph = 4;
  std::size_t put_glyph(std::uint8_t ch, char* to) const {
    const Glyph& g = glyphs_[ch];
    std::memcpy(to, g.bytes.data(), kMaxGlyph);
    return g.size;
  }
  // The code page 866 code of a byte of 0x80 or above typed on a single-byte terminal;
  // nothing when code page 866 lacks that character.
  std::optional<std::uint8_t> typed(std::uint8_t byte) const {
    if (byte < 0x80 || typed_[byte - 0x80] == 0) return std::nullopt;
    return typed_[byte - 0x80];
  }
  // A UTF-8 text as the terminal spells it, for the lines the terminal host writes outside the
  // screen model.
  std::string spell(std::string_view utf8_text) const;

 private:
  struct Glyph {
    std::array<char, kMaxGlyph> bytes{};
    std::uint8_t size = 0;
  };
  Charset() = default;

  std::array<Glyph, 256> glyphs_{};
  std::array<std::uint8_t, 128> typed_{};  // by byte - 0x80; 0 for none
  bool utf8_ = true;
  bool has_cyrillic_ = true;
};

// The locale name that decides the character set, from the environment as the C library
// reads it for LC_CTYPE: LC_ALL, else LC_CTYPE, else LANG, the first that is set and not
// empty; empty when none is (the C locale).
std::string_view locale_name_for_characters();

// True when the locale name alone tells that the terminal's set is taken as UTF-8: no name,
// "C" or "POSIX", or a name whose codeset is UTF-8 in any spelling ("ru_RU.UTF-8",
// "C.utf8", "de_DE.UTF-8@euro"). Other names need the C library's look at the locale.
bool locale_is_utf8_by_name(std::string_view name);

// The plain ASCII character that stands in for a character a terminal cannot show: a line
// or corner of a box for its stroke, a shade for '#', an arrow for its point; '?' otherwise.
char substitute(char32_t c);

}  // namespace classbook::console
