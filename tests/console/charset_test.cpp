// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A single-byte terminal: the screen's characters go out in the terminal's set, with plain
// stand-ins for what the set lacks, and bytes typed there come back as code page 866 keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/charset.hpp"
#include "platform/console/frame_writer.hpp"
#include "platform/console/key_decoder.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {
namespace {

using namespace classbook::cp866::literals;

// The Cyrillic letters as Windows-1251 places them: А-я at 0xC0-0xFF, Ё at 0xA8, ё at 0xB8,
// and nothing else above ASCII.
std::optional<std::uint8_t> cyrillic_1251(char32_t c) {
  if (c >= U'А' && c <= U'я') return static_cast<std::uint8_t>(0xC0 + (c - U'А'));
  if (c == U'Ё') return 0xA8;
  if (c == U'ё') return 0xB8;
  return std::nullopt;
}

// Latin-1: no Cyrillic at all.
std::optional<std::uint8_t> latin_1(char32_t c) {
  if (c >= 0xA0 && c < 0x100) return static_cast<std::uint8_t>(c);
  return std::nullopt;
}

// The UTF-8 glyphs are a table the compiler makes: each must be the character's own UTF-8.
TEST(Charset, Utf8SpellsEveryCharacterAsItsUnicode) {
  const Charset utf8 = Charset::utf8();
  for (int ch = 0; ch < 256; ++ch) {
    std::string expected;
    cp866::append_utf8(expected, cp866::to_unicode_table[static_cast<std::size_t>(ch)]);
    EXPECT_EQ(utf8.glyph(static_cast<std::uint8_t>(ch)), expected) << "byte " << ch;
  }
}

TEST(Charset, OnlyASetWithTheCyrillicLettersCanShowTheRegister) {
  EXPECT_TRUE(Charset::utf8().has_cyrillic());
  EXPECT_TRUE(Charset::single_byte(cyrillic_1251).has_cyrillic());
  EXPECT_FALSE(Charset::single_byte(latin_1).has_cyrillic());
}

TEST(Charset, FramesGoOutInTheTerminalsSetWithStandInsForWhatItLacks) {
  Screen screen;
  // "Файл", a double vertical line, a box corner, a shade, a control glyph, ASCII.
  screen.write_text("Файл║╔░"_cp);
  screen.write_char(0x01);
  screen.write_text("5A"_cp);
  FrameWriter writer(Charset::single_byte(cyrillic_1251));
  const std::string bytes(writer.frame(screen));
  EXPECT_NE(bytes.find("\xD4\xE0\xE9\xEB|+#?5A"), std::string::npos);
  // Nothing of UTF-8 reaches a single-byte terminal.
  EXPECT_EQ(bytes.find("\xD0"), std::string::npos);
}

TEST(Charset, TypedBytesOfASingleByteTerminalBecomeCodePage866Keys) {
  KeyDecoder decoder(Charset::single_byte(cyrillic_1251));
  std::vector<Key> keys;
  // "Ёж", a byte the set leaves empty, "5", then Up: the sequences still decode.
  for (const int b : {0xA8, 0xE6, 0x98, int{'5'}, 0x1B, int{'['}, int{'A'}})
    decoder.feed(std::uint8_t(b), keys);
  const std::vector<Key> want = {{Key::Kind::Code, 0xF0},
                                 {Key::Kind::Code, 0xA6},
                                 {Key::Kind::Code, '5'},
                                 {Key::Kind::Extended, kScanUp}};
  EXPECT_EQ(keys, want);
  // The bytes of a UTF-8 "А" are two characters here (Р and a letter code page 866 lacks).
  keys.clear();
  for (const std::uint8_t b : {0xD0, 0x90}) decoder.feed(b, keys);
  EXPECT_EQ(keys, (std::vector<Key>{{Key::Kind::Code, std::uint8_t("Р"_cp[0])}}));
  EXPECT_FALSE(decoder.pending());
}

TEST(Charset, TextsOutsideTheModelAreSpelledForTheTerminal) {
  EXPECT_EQ(Charset::single_byte(cyrillic_1251).spell("Нужен 80 × 25"),
            "\xCD\xF3\xE6\xE5\xED 80 x 25");
  EXPECT_EQ(Charset::utf8().spell("80 × 25"), "80 × 25");
}

// A locale named UTF-8 is UTF-8 whether it is installed or not (the C locale it falls back to
// counts as UTF-8); any other name is left to the C library.
TEST(Charset, LocaleNamesThatNeedNoLookAtTheLocale) {
  const struct {
    std::string_view name;
    bool utf8_by_name;
  } cases[] = {
      {"", true},
      {"C", true},
      {"POSIX", true},
      {"C.UTF-8", true},
      {"ru_RU.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"ru_RU", false},
      {"ru_RU.KOI8-R", false},
      {"ru_RU.CP1251", false},
      {"en_US.ISO-8859-1", false},
      {"ru_RU.utf16", false},
      {"/home/me/locale.utf8", false},
  };
  for (const auto& c : cases) EXPECT_EQ(locale_is_utf8_by_name(c.name), c.utf8_by_name) << c.name;
}

}  // namespace
}  // namespace classbook::console
