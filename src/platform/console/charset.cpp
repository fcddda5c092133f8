// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The terminal's character set as tables, built once at start.
#include "platform/console/charset.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

// The Cyrillic capitals and small letters of code page 866 (А-п, р-я).
bool is_cyrillic_letter(std::uint8_t ch) {
  return (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xEF);
}

// Stand-ins for the characters whose shape an ASCII character comes close to.
struct StandIn {
  char32_t c;
  char ascii;
};
constexpr StandIn kStandIns[] = {
    {U'─', '-'},
    {U'═', '-'},
    {U'│', '|'},
    {U'║', '|'},
    {U'←', '<'},
    {U'◄', '<'},
    {U'→', '>'},
    {U'►', '>'},
    {U'↑', '^'},
    {U'▲', '^'},
    {U'↓', 'v'},
    {U'▼', 'v'},
    {U'↔', '-'},
    {U'↕', '|'},
    {U'×', 'x'},
    {U'°', 'o'},
    {U'•', '.'},
    {U'∙', '.'},
    {U'·', '.'},
    {U'№', 'N'},
    {U'\u00A0', ' '},
    // Quotes and dashes of the programs' messages, which the screen never shows.
    {U'«', '"'},
    {U'»', '"'},
    {U'„', '"'},
    {U'“', '"'},
    {U'”', '"'},
    {U'—', '-'},
    {U'–', '-'},
    {U'…', '.'},
};

}  // namespace

char substitute(char32_t c) {
  for (const StandIn& s : kStandIns)
    if (s.c == c) return s.ascii;
  if (c >= 0x2500 && c <= 0x257F) return '+';                 // the other box lines: joints
  if ((c >= 0x2580 && c <= 0x259F) || c == U'■') return '#';  // blocks and shades
  return '?';
}

std::string_view locale_name_for_characters() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return {};
}

bool locale_is_utf8_by_name(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return true;
  // A path names a locale directory of its own: only the C library knows what it holds.
  if (name.find('/') != std::string_view::npos) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  // The C library's own normalisation: letters in lower case, digits, nothing else (ASCII,
  // as the C locale the program still runs in has it; no look at the C library's tables).
  std::string normal;
  for (char c : codeset)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
      normal += c;
    else if (c >= 'A' && c <= 'Z')
      normal += static_cast<char>(c - 'A' + 'a');
  return normal == "utf8";
}

// The UTF-8 spelling of every code page 866 character, made by the compiler: a program that
// starts on a UTF-8 terminal builds no table.
constexpr auto kUtf8Glyphs = [] {
  std::array<std::array<char, 5>, 256> glyphs{};  // the bytes, then their count
  for (std::size_t ch = 0; ch < glyphs.size(); ++ch) {
    const char32_t c = cp866::to_unicode_table[ch];
    auto& g = glyphs[ch];
    auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (c < 0x80) {
      g = {byte(c), 0, 0, 0, 1};
    } else if (c < 0x800) {
      g = {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F)), 0, 0, 2};
    } else {  // every character of the code page is in the Basic Multilingual Plane
      g = {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F)), 0, 3};
    }
  }
  return glyphs;
}();

Charset Charset::utf8() {
  Charset set;
  for (std::size_t ch = 0; ch < kUtf8Glyphs.size(); ++ch) {
    Glyph& g = set.glyphs_[ch];
    std::copy_n(kUtf8Glyphs[ch].begin(), g.bytes.size(), g.bytes.begin());
    g.size = static_cast<std::uint8_t>(kUtf8Glyphs[ch][4]);
  }
  return set;
}

Charset Charset::single_byte(const Encoder& encode) {
  Charset set;
  set.utf8_ = false;
  for (int ch = 0; ch < 256; ++ch) {
    const char32_t c = cp866::to_unicode_table[ch];
    Glyph& g = set.glyphs_[ch];
    g.size = 1;
    if (c >= 0x20 && c < 0x7F) {
      g.bytes[0] = static_cast<char>(c);
      continue;
    }
    // Control bytes of the set and ASCII never stand for a character above ASCII.
    const std::optional<std::uint8_t> byte = encode(c);
    if (byte && *byte >= 0x80) {
      g.bytes[0] = static_cast<char>(*byte);
      set.typed_[*byte - 0x80] = static_cast<std::uint8_t>(ch);
    } else {
      g.bytes[0] = substitute(c);
      if (is_cyrillic_letter(static_cast<std::uint8_t>(ch))) set.has_cyrillic_ = false;
    }
  }
  return set;
}

std::string Charset::spell(std::string_view utf8_text) const {
  if (utf8_) return std::string(utf8_text);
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
    } else if (const auto ch = cp866::from_unicode(d.code_point)) {
      out += glyph(*ch);
    } else {
      out += substitute(d.code_point);
    }
  }
  return out;
}

}  // namespace classbook::console
