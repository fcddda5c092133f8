// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp866/cp866.hpp"

namespace classbook::cp866 {
namespace {

using namespace literals;

// Takes ints so that values above 0x7F can be listed without a cast at each call. Appending one
// char at a time also keeps a 0 in the list as a real byte, where a C string would end.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

TEST(Cp866, EveryByteHasItsOwnGlyph) {
  // A set drops duplicates, so 255 insertions that leave 255 entries prove that no two of these
  // bytes share a glyph.
  std::set<char32_t> glyphs;
  for (int b = 1; b < 256; ++b) glyphs.insert(to_unicode_table[b]);
  EXPECT_EQ(glyphs.size(), 255u);  // all distinct but NUL's, which is a blank
  EXPECT_EQ(to_unicode_table[0], U' ');
  EXPECT_EQ(to_unicode_table[0x01], U'☺');
  EXPECT_EQ(to_unicode_table[0x7F], U'⌂');
  EXPECT_EQ(to_unicode_table[0x80], U'А');
  EXPECT_EQ(to_unicode_table[0xAF], U'п');
  EXPECT_EQ(to_unicode_table[0xB0], U'░');
  EXPECT_EQ(to_unicode_table[0xDF], U'▀');
  EXPECT_EQ(to_unicode_table[0xE0], U'р');
  EXPECT_EQ(to_unicode_table[0xF1], U'ё');
  EXPECT_EQ(to_unicode_table[0xFF], U'\u00A0');
}

TEST(Cp866, GlyphsOfCharactersMapBack) {
  for (int b = 0x20; b < 256; ++b) {
    // 0x7F shows as ⌂, which from_unicode refuses, so this byte cannot make the round trip through
    // its glyph.
    if (b == 0x7F) continue;
    EXPECT_EQ(from_unicode(to_unicode_table[b]), b) << b;
  }
  // The console's pictures of control bytes are no characters to type or store.
  for (int b = 1; b < 0x20; ++b) EXPECT_EQ(from_unicode(to_unicode_table[b]), std::nullopt) << b;
  EXPECT_EQ(from_unicode(U'⌂'), std::nullopt);
  EXPECT_EQ(from_unicode(U'€'), std::nullopt);
  EXPECT_EQ(from_unicode(U'ä'), std::nullopt);
  // The tab character itself is accepted, although the picture the table gives for byte 9 is
  // refused above.
  EXPECT_EQ(from_unicode(U'\t'), 9);
}

TEST(Cp866, TextsOfAllBytesSurviveUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // This holds only if control bytes are written as themselves: their pictures from the table
  // would have no way back.
  EXPECT_EQ(from_utf8(to_utf8(all)), all);
  EXPECT_EQ(to_utf8(bytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, '!', 0xF0})), "Привет!Ё");
  EXPECT_EQ(to_utf8(bytes({0xC9, 0xCD, 0xBB})), "╔═╗");
  EXPECT_EQ(to_utf8(bytes({'\r', '\n'})), "\r\n");
  std::string text = "═ ";
  append_as_utf8(text, bytes({0x8F, 0xE0, 0xA8, 0x01, 0xFF}));
  // The ═ already in the string is UTF-8 and stays as it was; only the appended bytes are
  // converted.
  EXPECT_EQ(text, "═ При\x01\u00A0");
}

TEST(Cp866, FromUtf8RefusesWhatIsNotCodePage866) {
  EXPECT_EQ(from_utf8(""), "");
  EXPECT_EQ(from_utf8("5А"), bytes({'5', 0x80}));
  // One bad character refuses the whole text. The first entry is valid UTF-8 whose € has no byte
  // in the code page; the others are malformed.
  const std::vector<std::string> refused = {
      "цена €5",
      "\xD0",              // cut short
      "\xC0\xAF",          // overlong
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80",      // no lead byte
      "\xFF",              //
      "\x80",              // a lone continuation byte
      "\xD0\x41",          // a broken character
  };
  for (const std::string& s : refused) EXPECT_EQ(from_utf8(s), std::nullopt) << s;
}

TEST(Cp866, DecodesOneUtf8Character) {
  struct Case {
    std::string s;
    char32_t code_point;
    std::size_t length;
  };
  // Length 0 means failure. "Жx" gives 2 because decoding stops after the first character. The
  // last two sit at the edges of their lengths: C2 80 is the smallest two-byte form (2 * 64 + 0 =
  // 0x80), EF BF BF the largest of three.
  const std::vector<Case> cases = {
      {"A", U'A', 1},
      {"Жx", U'Ж', 2},
      {"€", U'€', 3},
      {"😀", U'\U0001F600', 4},
      {"\xF0\x9F\x98", 0, 0},
      {"\xF7\xBF\xBF", 0, 0},
      {"", 0, 0},
      {"\xC2\x80", 0x80, 2},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
  };
  for (const Case& c : cases) {
    const Decoded d = decode_utf8(c.s);
    EXPECT_EQ(d.length, c.length) << c.s;
    if (c.length != 0) {
      EXPECT_EQ(d.code_point, c.code_point) << c.s;
    }
  }
}

TEST(Cp866, ToUpperFoldsExactlyTheLetterPairs) {
  std::vector<int> upper(256);
  // Starting from identity makes the final loop also catch a byte that changes without having a
  // pair.
  for (int b = 0; b < 256; ++b) upper[b] = b;
  for (int b = 'a'; b <= 'z'; ++b) upper[b] = b - 32;
  for (int i = 0; i < 16; ++i) upper[0xA0 + i] = 0x80 + i;  // а-п
  // The small letters lie in two blocks, so the distance differs: п goes from 0xAF to 0x8F, 0x20
  // down, but я from 0xEF to 0x9F, 0x50 down.
  for (int i = 0; i < 16; ++i) upper[0xE0 + i] = 0x90 + i;  // р-я
  upper[0xF1] = 0xF0;                                       // ё
  upper[0xF3] = 0xF2;                                       // є
  upper[0xF5] = 0xF4;                                       // ї
  upper[0xF7] = 0xF6;                                       // ў
  for (int b = 0; b < 256; ++b) EXPECT_EQ(to_upper(static_cast<std::uint8_t>(b)), upper[b]) << b;
  // Each pair really is the capital and the small form of one letter.
  EXPECT_EQ(to_upper(*from_unicode(U'я')), *from_unicode(U'Я'));
  EXPECT_EQ(to_upper(*from_unicode(U'ў')), *from_unicode(U'Ў'));
}

TEST(Cp866, LiteralsBecomeCodePage866WhileCompiling) {
  constexpr std::string_view file = "(Ф)айл "_cp;
  // Seven characters, one byte each; the same text in UTF-8 takes 11, since its four Cyrillic
  // letters need two bytes apiece.
  static_assert(file.size() == 7);
  EXPECT_EQ(file, bytes({'(', 0x94, ')', 0xA0, 0xA9, 0xAB, ' '}));
  EXPECT_EQ("Ёё№░"_cp, bytes({0xF0, 0xF1, 0xFC, 0xB0}));
  EXPECT_EQ(""_cp, "");
  EXPECT_EQ("q.txt"_cp, "q.txt");
}

}  // namespace
}  // namespace classbook::cp866
