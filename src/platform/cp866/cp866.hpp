// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Code page 866: the single-byte Cyrillic character set of every text the register shows,
// reads and stores. This room maps it to and from Unicode (UTF-8), folds letter case, and
// turns the program's UTF-8 literals into code page 866 at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace classbook::cp866 {

// Unicode code point of every code page 866 byte. Bytes 0x01-0x1F map to the glyphs the
// console shows for control bytes it does not act on; 0x00 shows as a blank.
inline constexpr std::array<char32_t, 256> to_unicode_table = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'А',      U'Б',      U'В',      U'Г',      U'Д',      U'Е',      U'Ж',      U'З',
    U'И',      U'Й',      U'К',      U'Л',      U'М',      U'Н',      U'О',      U'П',
    U'Р',      U'С',      U'Т',      U'У',      U'Ф',      U'Х',      U'Ц',      U'Ч',
    U'Ш',      U'Щ',      U'Ъ',      U'Ы',      U'Ь',      U'Э',      U'Ю',      U'Я',
    U'а',      U'б',      U'в',      U'г',      U'д',      U'е',      U'ж',      U'з',
    U'и',      U'й',      U'к',      U'л',      U'м',      U'н',      U'о',      U'п',
    U'░',      U'▒',      U'▓',      U'│',      U'┤',      U'╡',      U'╢',      U'╖',
    U'╕',      U'╣',      U'║',      U'╗',      U'╝',      U'╜',      U'╛',      U'┐',
    U'└',      U'┴',      U'┬',      U'├',      U'─',      U'┼',      U'╞',      U'╟',
    U'╚',      U'╔',      U'╩',      U'╦',      U'╠',      U'═',      U'╬',      U'╧',
    U'╨',      U'╤',      U'╥',      U'╙',      U'╘',      U'╒',      U'╓',      U'╫',
    U'╪',      U'┘',      U'┌',      U'█',      U'▄',      U'▌',      U'▐',      U'▀',
    U'р',      U'с',      U'т',      U'у',      U'ф',      U'х',      U'ц',      U'ч',
    U'ш',      U'щ',      U'ъ',      U'ы',      U'ь',      U'э',      U'ю',      U'я',
    U'Ё',      U'ё',      U'Є',      U'є',      U'Ї',      U'ї',      U'Ў',      U'ў',
    U'°',      U'∙',      U'·',      U'√',      U'№',      U'¤',      U'■',      U'\u00A0',
};

// The code page 866 byte of a Unicode code point, if the code page has it. Control
// characters below 32 map to themselves, so that typed Tab, CR and the like keep their codes.
constexpr std::optional<std::uint8_t> from_unicode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  // The Cyrillic letters А-п and р-я, most of any text, without a search.
  if (c >= U'А' && c <= U'п') return static_cast<std::uint8_t>(0x80 + (c - U'А'));
  if (c >= U'р' && c <= U'я') return static_cast<std::uint8_t>(0xE0 + (c - U'р'));
  for (int b = 0x80; b < 0x100; ++b)
    if (to_unicode_table[b] == c) return static_cast<std::uint8_t>(b);
  return std::nullopt;
}

// Letter case of code page 866 as the file system ignores it: Latin A-Z / a-z and the
// Cyrillic pairs А-Я / а-я, Ё/ё, Є/є, Ї/ї, Ў/ў. Returns the capital of a small letter.
constexpr std::uint8_t to_upper(std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 32);
  if (b >= 0xA0 && b <= 0xAF) return static_cast<std::uint8_t>(b - 0x20);  // а-п
  if (b >= 0xE0 && b <= 0xEF) return static_cast<std::uint8_t>(b - 0x50);  // р-я
  if (b >= 0xF0 && b <= 0xF7 && (b & 1)) return static_cast<std::uint8_t>(b - 1);
  return b;
}

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t c);

// The UTF-8 form of a code page 866 text.
std::string to_utf8(std::string_view cp866_text);
// The same, added to the end of `out`: a writer of large output converts in place.
void append_as_utf8(std::string& out, std::string_view cp866_text);

// The UTF-8 bytes of one code page 866 byte, as to_utf8 writes it (control bytes stay
// themselves): `length` bytes of `bytes`.
struct Utf8Bytes {
  char bytes[3];
  std::uint8_t length;
};
inline constexpr std::array<Utf8Bytes, 256> utf8_table = [] {
  std::array<Utf8Bytes, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t c = b < 0x80 ? char32_t(b) : to_unicode_table[b];
    Utf8Bytes& u = table[b];
    if (c < 0x80) {
      u = {{static_cast<char>(c), 0, 0}, 1};
    } else if (c < 0x800) {
      u = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
    } else {
      u = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))},
           3};
    }
  }
  return table;
}();

// The code page 866 form of a UTF-8 text; nullopt when it is not valid UTF-8 or holds a
// character that code page 866 lacks.
std::optional<std::string> from_utf8(std::string_view utf8_text);

// Decodes one UTF-8 character at the front of `s`. Returns the code point and its length in
// bytes, or length 0 when `s` does not start with a complete, valid UTF-8 character.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};
constexpr Decoded decode_utf8(std::string_view s) {
  if (s.empty()) return {0, 0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  // Lead bytes: C2-DF start two bytes, E0-EF three, F0-F4 four; the others start none.
  const std::size_t n = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                        : b0 >= 0xE0 && b0 <= 0xEF ? 3
                        : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                   : 0;
  if (n == 0 || s.size() < n) return {0, 0};
  char32_t c = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (b & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, n};
}

// A UTF-8 string literal captured as a template argument, so that it can be converted
// while compiling.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  consteval std::size_t cp866_length() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      const auto d = decode_utf8(std::string_view(bytes + i, N - 1 - i));
      if (d.length == 0) throw "not valid UTF-8";
      i += d.length;
      ++count;
    }
    return count;
  }
};

template <Utf8Literal S>
consteval auto convert_literal() {
  std::array<char, S.cp866_length() + 1> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
    const auto d = decode_utf8(std::string_view(S.bytes + i, sizeof(S.bytes) - 1 - i));
    const auto b = from_unicode(d.code_point);
    if (!b) throw "character missing from code page 866";
    out[o++] = static_cast<char>(*b);
    i += d.length;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto literal_storage = convert_literal<S>();

namespace literals {
// "Файл"_cp is the code page 866 text of a UTF-8 literal, converted while compiling.
template <Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return std::string_view(literal_storage<S>.data(), literal_storage<S>.size() - 1);
}
}  // namespace literals

}  // namespace classbook::cp866
