// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/console/console.hpp"

namespace classbook::console {
namespace {

Key code(std::uint8_t c) {
  return {Key::Kind::Code, c};
}
Key extended(std::uint8_t scan) {
  return {Key::Kind::Extended, scan};
}
const Key kBreak{Key::Kind::Break, 0};
const Key kEscKey = code(kEsc), kEnterKey = code(kEnter), kBs = code(kBackspace), kCtrlA = code(1),
          kCtrlS = code(19), kUp = extended(kScanUp);

// Thrown when the program waits for a key the list does not have.
struct NoKeysLeft {};

// A terminal that hands out a list of keys and remembers the screen it last showed.
class ListTerminal : public Terminal {
 public:
  explicit ListTerminal(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}
  Key next_key(const Screen& screen) override {
    show(screen);
    ++waits;
    if (keys_.empty()) throw NoKeysLeft{};
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void show(const Screen& screen) override { shown = screen; }

  int waits = 0;
  Screen shown;

 private:
  std::deque<Key> keys_;
};

std::vector<Key> typed(std::string_view s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(code(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Row y of a screen from column 1, `n` characters, "?" for a cell never written.
std::string text(const Screen& s, int y, int n) {
  std::string out;
  for (int x = 1; x <= n; ++x) out += s.cell(x, y).known ? static_cast<char>(s.cell(x, y).ch) : '?';
  return out;
}

TEST(ReadKey, ReturnsTheCodeOfAOneCodeKey) {
  ListTerminal terminal({code('a'), code(0x86), kEscKey, code(0)});
  Console console(terminal);
  EXPECT_EQ(console.read_key(), 'a');
  EXPECT_EQ(console.read_key(), 0x86);
  EXPECT_EQ(console.read_key(), 27);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_EQ(terminal.waits, 4);
}

TEST(ReadKey, ATwoCodeKeyGivesZeroThenItsScanCodeWithoutWaiting) {
  ListTerminal terminal({kUp, extended(kScanRight), code('x')});
  Console console(terminal);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_EQ(terminal.waits, 1);
  EXPECT_EQ(console.read_key(), 72);
  EXPECT_EQ(terminal.waits, 1);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_EQ(console.read_key(), 77);
  EXPECT_EQ(console.read_key(), 'x');
  EXPECT_EQ(terminal.waits, 3);
}

TEST(ReadKey, CtrlBreakWritesCaretCAndEndsWith255) {
  ListTerminal terminal({kBreak});
  Console console(terminal);
  console.set_window(5, 10, 20, 11);
  console.write_text("ab");
  try {
    console.read_key();
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  // Shown before the end: "^C" after what was there, the cursor on the next line.
  EXPECT_EQ(terminal.shown.cell(7, 10).ch, '^');
  EXPECT_EQ(terminal.shown.cell(8, 10).ch, 'C');
  EXPECT_EQ(terminal.shown.where_x(), 1);
  EXPECT_EQ(terminal.shown.where_y(), 2);
}

struct LineCase {
  const char* name;
  std::vector<Key> keys;
  std::string line;
  std::string echo;  // row 1 after the line, from column 1
};

TEST(ReadLine, EditsTheLine) {
  const std::vector<LineCase> cases = {
      {"plain", typed("abc") + std::vector{kEnterKey}, "abc", "abc?"},
      {"empty", {kEnterKey}, "", "?"},
      {"Cyrillic", typed("\x8F\xA5\xE2\xFF") + std::vector{kEnterKey}, "\x8F\xA5\xE2\xFF",
       "\x8F\xA5\xE2\xFF?"},
      {"BS removes the last", typed("ab") + std::vector{kBs} + typed("c") + std::vector{kEnterKey},
       "ac", "ac?"},
      {"Ctrl-S removes the last", typed("ab") + std::vector{kCtrlS, kEnterKey}, "a", "a ?"},
      {"BS on an empty line", std::vector{kBs, kBs} + typed("x") + std::vector{kEnterKey}, "x",
       "x?"},
      {"Esc removes all", typed("abc") + std::vector{kEscKey} + typed("d") + std::vector{kEnterKey},
       "d", "d  ?"},
      {"Ctrl-A removes all", typed("abc") + std::vector{kCtrlA, kEnterKey}, "", "   ?"},
      {"a two-code key is ignored whole",
       typed("a") + std::vector{kUp, extended(kScanLeft), extended(59)} + typed("b") +
           std::vector{kEnterKey},
       "ab", "ab?"},
      {"other control keys are ignored", typed("a\t\x02\x1A") + std::vector{code(0), kEnterKey},
       "a", "a?"},
  };
  for (const LineCase& c : cases) {
    ListTerminal terminal(c.keys);
    Console console(terminal);
    EXPECT_EQ(console.read_line(), c.line) << c.name;
    EXPECT_EQ(text(console, 1, static_cast<int>(c.echo.size())), c.echo) << c.name;
    // Enter echoes CR LF.
    EXPECT_EQ(console.where_x(), 1) << c.name;
    EXPECT_EQ(console.where_y(), 2) << c.name;
  }
}

TEST(ReadLine, HoldsAtMost126Characters) {
  ListTerminal terminal(typed(std::string(130, 'x')) + std::vector{kBs} + typed("yz") +
                        std::vector{kEnterKey});
  Console console(terminal);
  EXPECT_EQ(console.read_line(), std::string(125, 'x') + "y");
  // The echo wrapped once: 80 on row 1, the rest on row 2; nothing beyond the 126th.
  EXPECT_EQ(text(console, 2, 47), std::string(45, 'x') + "y?");
  EXPECT_EQ(console.where_y(), 3);
}

TEST(ReadLine, EchoesInTheWindowAtTheCursor) {
  ListTerminal terminal(typed("abcde") + std::vector{kEnterKey});
  Console console(terminal);
  console.set_window(11, 21, 13, 23);  // 3 x 3
  console.goto_xy(2, 1);
  EXPECT_EQ(console.read_line(), "abcde");
  // "ab" on the first row, "cde" on the second; the last column moves the cursor to the
  // third row, and the CR LF there scrolls the window.
  EXPECT_EQ(text(console, 21, 14), "??????????cde?");
  EXPECT_EQ(text(console, 23, 14), "??????????   ?");
  EXPECT_EQ(console.where_x(), 1);
  EXPECT_EQ(console.where_y(), 3);
}

TEST(ReadLine, AScanCodeLeftFromReadKeyNeverBecomesALetter) {
  ListTerminal terminal({kUp, code('a'), kEnterKey});
  Console console(terminal);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_EQ(console.read_line(), "a");
}

TEST(ReadLine, CtrlBreakEndsTheProgram) {
  ListTerminal terminal(typed("ab") + std::vector{kBreak});
  Console console(terminal);
  try {
    console.read_line();
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_EQ(text(terminal.shown, 1, 5), "ab^C?");
  EXPECT_EQ(terminal.shown.where_y(), 2);
}

}  // namespace
}  // namespace classbook::console
