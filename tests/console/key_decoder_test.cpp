// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/key_decoder.hpp"

namespace classbook::console {
namespace {

using std::chrono::milliseconds;

Key code(std::uint8_t c) {
  return {Key::Kind::Code, c};
}
Key extended(std::uint8_t scan) {
  return {Key::Kind::Extended, scan};
}
const Key kBreak{Key::Kind::Break, 0};

// Feeds each read's bytes with no pause inside a read and the Esc timeout after it.
std::vector<Key> decode_reads(const std::vector<std::string>& reads) {
  KeyDecoder decoder;
  std::vector<Key> out;
  for (const std::string& read : reads) {
    decoder.feed(reinterpret_cast<const std::uint8_t*>(read.data()), read.size(), out);
    decoder.elapsed(KeyDecoder::kEscTimeout, out);
  }
  EXPECT_FALSE(decoder.pending());
  return out;
}

std::vector<Key> decode(const std::string& bytes) {
  return decode_reads({bytes});
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "ESC ";
    } else if (b < 32 || b >= 127) {
      out += "\\x" + std::to_string(b) + " ";
    } else {
      out += c;
      out += ' ';
    }
  }
  return out;
}

struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, TurnsOneReadIntoItsKeys) {
  const std::vector<Case> cases = {
      // printable ASCII and control bytes
      {"a", {code('a')}},
      {"Z~ 0", {code('Z'), code('~'), code(' '), code('0')}},
      {"\r", {code(13)}},
      {"\n", {code(13)}},
      {"\x7f", {code(8)}},
      {"\b", {code(8)}},
      {"\x03", {kBreak}},
      {"\x01\x13\t", {code(1), code(19), code(9)}},
      {std::string(1, '\0'), {code(0)}},
      // UTF-8 into code page 866
      {"Ж", {code(0x86)}},
      {"яЁё", {code(0xEF), code(0xF0), code(0xF1)}},
      {"═", {code(0xCD)}},
      {"№", {code(0xFC)}},
      {"€", {}},                   // not in code page 866
      {"☺", {}},                   // a glyph the console shows for byte 1, but no key
      {"😀x", {code('x')}},         // four bytes, not in code page 866
      {"\x80\xBFq", {code('q')}},  // stray continuation bytes
      {"\xC0\x80", {}},            // an overlong form is no character
      {"\xD0q", {code('q')}},      // a broken character is dropped, the next byte kept
      // the sequences of the keys
      {"\x1b[A", {extended(72)}},
      {"\x1b[B", {extended(80)}},
      {"\x1b[C", {extended(77)}},
      {"\x1b[D", {extended(75)}},
      {"\x1bOA", {extended(72)}},
      {"\x1bOB", {extended(80)}},
      {"\x1bOC", {extended(77)}},
      {"\x1bOD", {extended(75)}},
      {"\x1b[H", {extended(71)}},
      {"\x1bOH", {extended(71)}},
      {"\x1b[1~", {extended(71)}},
      {"\x1b[7~", {extended(71)}},
      {"\x1b[F", {extended(79)}},
      {"\x1bOF", {extended(79)}},
      {"\x1b[4~", {extended(79)}},
      {"\x1b[8~", {extended(79)}},
      {"\x1b[5~", {extended(73)}},
      {"\x1b[6~", {extended(81)}},
      {"\x1b[2~", {extended(82)}},
      {"\x1b[3~", {extended(83)}},
      {"\x1bOP", {extended(59)}},
      {"\x1bOQ", {extended(60)}},
      {"\x1bOR", {extended(61)}},
      {"\x1bOS", {extended(62)}},
      {"\x1b[11~", {extended(59)}},
      {"\x1b[14~", {extended(62)}},
      {"\x1b[15~", {extended(63)}},
      {"\x1b[17~", {extended(64)}},
      {"\x1b[18~", {extended(65)}},
      {"\x1b[19~", {extended(66)}},
      {"\x1b[20~", {extended(67)}},
      {"\x1b[21~", {extended(68)}},
      {"\x1b[[A", {extended(59)}},
      {"\x1b[[E", {extended(63)}},
      {"\x1b[A\x1b[Bx", {extended(72), extended(80), code('x')}},
      // other sequences vanish whole
      {"\x1b[1;5A", {}},                     // Ctrl-Up
      {"\x1b[1;2P", {}},                     // Shift-F1
      {"\x1bO5P", {}},                       // Ctrl-F1, older xterm
      {"\x1b[23~", {}},                      // F11
      {"\x1b[3;5~", {}},                     // Ctrl-Delete
      {"\x1b[Z", {}},                        // Shift-Tab
      {"\x1bOM", {}},                        // keypad Enter, application mode
      {"\x1b[200~", {}},                     // bracketed paste, start mark
      {"\x1b[201~", {}},                     // and end mark
      {"\x1b[<0;12;5M\x1b[<0;12;5m", {}},    // SGR mouse press and release
      {"\x1b[M #!", {}},                     // old-style mouse report with its raw bytes
      {"\x1b[M\x1b\x1b\x1bq", {code('q')}},  // its raw bytes may be anything
      {"\x1b[?1;2c", {}},                    // a terminal's answer to an identity query
      {"\x1b[[Z", {}},
      {"\x1b[1;5Ak", {code('k')}},  // the key after it is kept
      // a byte that cannot continue a sequence cuts it off and counts on its own
      {"\x1b[1\r", {code(13)}},
      {"\x1b[1\x03", {kBreak}},
      {"\x1b[1\x1b[B", {extended(80)}},
      {"\x1bO\x7f", {code(8)}},
      // Esc and what follows it at once
      {"\x1b", {code(27)}},
      {"\x1bx", {code(27), code('x')}},  // Alt-x, or Esc typed just before x
      {"\x1b ", {code(27), code(' ')}},
      {"\x1b\r", {code(27), code(13)}},
      {"\x1bж", {code(27), code(0xA6)}},
      {"\x1b\x1b", {code(27), code(27)}},
      {"\x1b\x1b[A", {code(27), extended(72)}},
      {"\x1b\x03", {code(27), kBreak}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << printable(c.bytes);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::vector<Key> out;
  decoder.feed(0x1B, out);
  EXPECT_TRUE(decoder.pending());
  decoder.elapsed(milliseconds(0), out);
  decoder.elapsed(KeyDecoder::kEscTimeout - milliseconds(1), out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.elapsed(KeyDecoder::kEscTimeout, out);
  EXPECT_EQ(out, std::vector<Key>{code(27)});
  EXPECT_FALSE(decoder.pending());
  // Nothing more comes of it.
  decoder.elapsed(KeyDecoder::kEscTimeout, out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(KeyDecoder, EscBeforeTheTimeoutStartsASequence) {
  KeyDecoder decoder;
  std::vector<Key> out;
  decoder.feed(0x1B, out);
  decoder.elapsed(milliseconds(20), out);
  decoder.feed('[', out);
  decoder.feed('C', out);
  EXPECT_EQ(out, std::vector<Key>{extended(77)});
}

TEST(KeyDecoder, PiecesSplitAcrossReadsStillDecode) {
  // No timeout between the pieces: each byte fed with a short pause before it.
  const std::vector<std::pair<std::vector<std::string>, std::vector<Key>>> cases = {
      {{"\x1b", "[", "A"}, {extended(72)}}, {{"\x1b[", "1", "5~"}, {extended(63)}},
      {{"\x1bO", "P"}, {extended(59)}},     {{"\x1b[1;", "5A", "x"}, {code('x')}},
      {{"\xD0", "\x96"}, {code(0x86)}},      // Ж
      {{"\xE2\x95", "\x90"}, {code(0xCD)}},  // ═
      {{"\xE2", "\x82", "\xAC"}, {}},        // € is not in code page 866
  };
  for (const auto& [reads, keys] : cases) {
    KeyDecoder decoder;
    std::vector<Key> out;
    for (const std::string& read : reads) {
      decoder.elapsed(milliseconds(10), out);
      for (char b : read) decoder.feed(static_cast<std::uint8_t>(b), out);
    }
    EXPECT_EQ(out, keys) << printable(reads.front());
    EXPECT_FALSE(decoder.pending());
  }
}

TEST(KeyDecoder, TheTimeoutDropsAnUnfinishedPiece) {
  // ESC [ alone, or half a character, then quiet: nothing, and the next byte stands alone.
  EXPECT_EQ(decode_reads({"\x1b[", "A"}), std::vector<Key>{code('A')});
  EXPECT_EQ(decode_reads({"\x1b[1;5", "A"}), std::vector<Key>{code('A')});
  EXPECT_EQ(decode_reads({"\xD0", "\x96"}), std::vector<Key>{});
  EXPECT_EQ(decode_reads({"\x1b[M ", "x"}), std::vector<Key>{code('x')});
}

TEST(KeyDecoder, AnOverlongSequenceIsSwallowedWhole) {
  const std::string sequence = "\x1b[" + std::string(200, '1') + "A";
  EXPECT_EQ(decode(sequence + "z"), std::vector<Key>{code('z')});
}

// Terminals answer queries with control strings (colours, titles, capabilities); none of
// their bytes may reach a menu as a key.
TEST(KeyDecoder, ControlStringsAreSwallowedWhole) {
  const std::vector<Case> cases = {
      {"\x1b]11;rgb:0000/0000/0000\x07x", {code('x')}},  // OSC ended by BEL
      {"\x1b]0;Журнал\x1b\\x", {code('x')}},             // OSC ended by ESC \, UTF-8 inside
      {"\x1bP1$r0m\x1b\\q", {code('q')}},                // DCS
      {"\x1bPab\x07"
       "cd\x1b\\z",
       {code('z')}},                                   // BEL does not end a DCS
      {"\x1b_Gi=1;OK\x1b\\", {}},                      // APC
      {"\x1bXsos\x1b\\\x1b^pm\x1b\\", {}},             // SOS and PM
      {"\x1b]abc\x1b[Ax", {extended(72), code('x')}},  // an escape inside cuts it off
      {"\x1b]" + std::string(4000, 'a') + "\x07z", {code('z')}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << printable(c.bytes);

  // Alt-P, Alt-] and their kin: quiet right after the two bytes gives Esc and the key.
  EXPECT_EQ(decode_reads({"\x1bP", "x"}), (std::vector<Key>{code(27), code('P'), code('x')}));
  EXPECT_EQ(decode_reads({"\x1b]", "x"}), (std::vector<Key>{code(27), code(']'), code('x')}));
  // A string cut short by quiet is dropped; the next byte stands alone.
  EXPECT_EQ(decode_reads({"\x1b]11;rgb", "x"}), std::vector<Key>{code('x')});

  // One that never ends stops swallowing at its cap: keys after it arrive again.
  KeyDecoder decoder;
  std::vector<Key> out;
  for (char b : "\x1b]" + std::string(10000, 'a')) decoder.feed(static_cast<std::uint8_t>(b), out);
  decoder.feed('z', out);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), 10000u);
  EXPECT_EQ(out.back(), code('z'));
}

// The terminal host hands the decoder each read whole; it must decode as the same bytes fed
// one at a time, whatever state an earlier read left it in.
TEST(KeyDecoder, AWholeReadDecodesAsItsBytesOneByOne) {
  const std::vector<std::string> before = {"", "\x1b", "\x1b[", "\x1bO", "\x1b[1", "\xD0", "\x1b]"};
  const std::vector<std::string> reads = {
      "\x1b[A",  "\x1bOD",       "\x1b[C\x1b[D", "x\x1b[B",   "\x1b[Cx",    "\x1b[E",
      "\x1b[1~", "\x1bO5P",      "\x1b\x1b[A",   "\x1b[",     "\x1b[[A",    "\x1b[M\x1b[A!",
      "\x1b\\A", "\x1b]0;t\x07", "\x1bOA\x1b",   "\x1b[1;5A", "Ж\x1b[Bя\r", "\x1b[A\x03",
  };
  for (const std::string& first : before)
    for (const std::string& read : reads) {
      KeyDecoder whole, bytewise;
      std::vector<Key> from_whole, from_bytes;
      for (char b : first) {
        whole.feed(static_cast<std::uint8_t>(b), from_whole);
        bytewise.feed(static_cast<std::uint8_t>(b), from_bytes);
      }
      whole.feed(reinterpret_cast<const std::uint8_t*>(read.data()), read.size(), from_whole);
      for (char b : read) bytewise.feed(static_cast<std::uint8_t>(b), from_bytes);
      EXPECT_EQ(from_whole, from_bytes) << printable(first) << "| " << printable(read);
      EXPECT_EQ(whole.pending(), bytewise.pending()) << printable(first) << "| " << printable(read);
      whole.elapsed(KeyDecoder::kEscTimeout, from_whole);
      bytewise.elapsed(KeyDecoder::kEscTimeout, from_bytes);
      EXPECT_EQ(from_whole, from_bytes) << printable(first) << "| " << printable(read);
    }
}

TEST(KeyDecoder, RecoversFromAnyByteInAnyState) {
  const std::vector<std::string> prefixes = {
      "",        "\x1b", "\x1b[",    "\x1b[1;", "\x1bO", "\x1b[[", "\x1b[M",
      "\x1b[M!", "\xD0", "\xE2\x95", "\x1b]",   "\x1bP", "\x1b]1", "\x1bP\x1b",
  };
  for (const std::string& prefix : prefixes) {
    for (int b = 0; b < 256; ++b) {
      KeyDecoder decoder;
      std::vector<Key> out;
      for (char c : prefix + static_cast<char>(b)) decoder.feed(static_cast<std::uint8_t>(c), out);
      decoder.elapsed(KeyDecoder::kEscTimeout, out);
      EXPECT_FALSE(decoder.pending()) << printable(prefix) << b;
      out.clear();
      decoder.feed('a', out);
      EXPECT_EQ(out, std::vector<Key>{code('a')}) << printable(prefix) << b;
    }
  }
}

}  // namespace
}  // namespace classbook::console
