// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/console/console.hpp"

namespace classbook::console {
namespace {

// Row y from column x1 to x2 as characters, "?" for a cell never written.
std::string text(const Screen& s, int y, int x1 = 1, int x2 = Screen::kWidth) {
  std::string out;
  for (int x = x1; x <= x2; ++x) {
    const Cell& c = s.cell(x, y);
    out += c.known ? static_cast<char>(c.ch) : '?';
  }
  return out;
}

int known_cells(const Screen& s) {
  int n = 0;
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x) n += s.cell(x, y).known;
  return n;
}

TEST(Screen, StartsAsAWholeScreenWindowOverUnknownCells) {
  const Screen s;
  EXPECT_EQ(s.window(), (Window{1, 1, 80, 25}));
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 1);
  EXPECT_EQ(s.attribute(), 0x07);
  EXPECT_EQ(known_cells(s), 0);
  // The start attribute drops the blink bit.
  EXPECT_EQ(Screen(0x9E).start_attribute(), 0x1E);
  EXPECT_EQ(Screen(0x9E).attribute(), 0x1E);
}

TEST(Screen, AcceptsOnlyWindowsInsideTheScreen) {
  struct Case {
    Window w;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {{1, 1, 80, 25}, true},  {{80, 25, 80, 25}, true}, {{8, 1, 80, 2}, true},
      {{5, 5, 5, 5}, true},    {{0, 1, 80, 25}, false},  {{1, 0, 80, 25}, false},
      {{1, 1, 81, 25}, false}, {{1, 1, 80, 26}, false},  {{10, 1, 9, 25}, false},
      {{1, 10, 80, 9}, false}, {{-3, 1, 5, 5}, false},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_window(3, 4, 30, 20);
    s.goto_xy(5, 6);
    s.set_window(c.w.x1, c.w.y1, c.w.x2, c.w.y2);
    const std::string label = std::to_string(c.w.x1) + "," + std::to_string(c.w.y1) + "," +
                              std::to_string(c.w.x2) + "," + std::to_string(c.w.y2);
    if (c.accepted) {
      EXPECT_EQ(s.window(), c.w) << label;
      EXPECT_EQ(s.cursor_screen_x(), c.w.x1) << label;
      EXPECT_EQ(s.cursor_screen_y(), c.w.y1) << label;
    } else {
      EXPECT_EQ(s.window(), (Window{3, 4, 30, 20})) << label;
      EXPECT_EQ(s.where_x(), 5) << label;
      EXPECT_EQ(s.where_y(), 6) << label;
    }
  }
}

TEST(Screen, SettingTheSameWindowAgainBringsTheCursorBackToItsCorner) {
  Screen s;
  for (int i = 0; i < 100; ++i) {
    s.set_window(1, 2, 80, 24);
    s.write_char(' ');
  }
  EXPECT_EQ(known_cells(s), 1);
  EXPECT_TRUE(s.cell(1, 2).known);
}

TEST(Screen, GotoXyIsWindowRelativeAndIgnoredOutside) {
  Screen s;
  s.set_window(10, 5, 20, 7);  // 11 x 3
  s.goto_xy(11, 3);
  EXPECT_EQ(s.cursor_screen_x(), 20);
  EXPECT_EQ(s.cursor_screen_y(), 7);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {12, 1}, {1, 4}}) {
    s.goto_xy(2, 2);
    s.goto_xy(x, y);
    EXPECT_EQ(s.where_x(), 2) << x << "," << y;
    EXPECT_EQ(s.where_y(), 2) << x << "," << y;
  }
}

TEST(Screen, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  Screen s;
  s.set_window(3, 2, 5, 3);
  s.set_background(6);
  s.goto_xy(2, 2);
  s.clear_window();
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 1);
  EXPECT_EQ(text(s, 1, 1, 7), "???????");
  EXPECT_EQ(text(s, 2, 1, 7), "??   ??");
  EXPECT_EQ(text(s, 3, 1, 7), "??   ??");
  EXPECT_EQ(text(s, 4, 1, 7), "???????");
  EXPECT_EQ(s.cell(4, 3).attr, 0x67);
  EXPECT_EQ(known_cells(s), 6);
}

TEST(Screen, AttributeOperations) {
  // Each step starts from attribute `before`.
  struct Case {
    const char* name;
    void (*op)(Screen&);
    Attribute before, after;
  };
  const std::vector<Case> cases = {
      {"background 15", [](Screen& s) { s.set_background(15); }, 0x8E, 0xFE},
      {"background 6", [](Screen& s) { s.set_background(6); }, 0x0F, 0x6F},
      {"background 0", [](Screen& s) { s.set_background(0); }, 0xF7, 0x87},
      {"foreground 4", [](Screen& s) { s.set_foreground(4); }, 0x7F, 0x74},
      {"foreground 15", [](Screen& s) { s.set_foreground(15); }, 0x10, 0x1F},
      {"foreground drops blink", [](Screen& s) { s.set_foreground(1); }, 0xF7, 0x71},
      {"foreground 16 blinks black", [](Screen& s) { s.set_foreground(16); }, 0x27, 0xA0},
      {"foreground 30 blinks yellow", [](Screen& s) { s.set_foreground(30); }, 0x07, 0x8E},
      {"foreground 143", [](Screen& s) { s.set_foreground(143); }, 0x30, 0xBF},
      {"high video", [](Screen& s) { s.high_video(); }, 0x70, 0x78},
      {"high video again", [](Screen& s) { s.high_video(); }, 0x7F, 0x7F},
  };
  for (const Case& c : cases) {
    Screen s(0x07);
    // Reach `before`: a foreground over 15 sets the blink bit.
    s.set_background(c.before >> 4 & 7);
    s.set_foreground((c.before & 15) + (c.before & 0x80 ? 16 : 0));
    ASSERT_EQ(s.attribute(), c.before) << c.name;
    c.op(s);
    EXPECT_EQ(s.attribute(), c.after) << c.name;
  }
}

TEST(Screen, NormVideoRestoresTheStartAttribute) {
  Screen s(0x1E);
  s.set_background(7);
  s.set_foreground(20);
  s.high_video();
  s.norm_video();
  EXPECT_EQ(s.attribute(), 0x1E);
}

TEST(Screen, WritesInTheCurrentAttributeAndWrapsAtTheWindowEdge) {
  Screen s;
  s.set_window(5, 3, 8, 5);  // 4 x 3
  s.set_background(1);
  s.write_text("abcdef");
  EXPECT_EQ(text(s, 3, 4, 9), "?abcd?");
  EXPECT_EQ(text(s, 4, 4, 9), "?ef???");
  EXPECT_EQ(s.where_x(), 3);
  EXPECT_EQ(s.where_y(), 2);
  EXPECT_EQ(s.cell(5, 3).attr, 0x17);
  // The last column moves the cursor on at once.
  s.write_text("gh");
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 3);
}

TEST(Screen, ACharacterInTheBottomRightCellScrollsAtOnce) {
  // A one-row window: 79 characters leave it alone, the 80th scrolls it blank.
  Screen s;
  s.set_window(1, 25, 80, 25);
  s.write_text(std::string(79, 'x'));
  EXPECT_EQ(text(s, 25), std::string(79, 'x') + "?");
  EXPECT_EQ(s.where_x(), 80);
  s.set_background(2);
  s.write_char('x');
  EXPECT_EQ(text(s, 25), std::string(80, ' '));
  EXPECT_EQ(s.cell(1, 25).attr, 0x27);
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 1);
  EXPECT_EQ(text(s, 24), std::string(80, '?'));
}

TEST(Screen, ScrollingMovesOnlyTheWindow) {
  Screen s;
  s.set_window(2, 2, 4, 3);  // 3 x 2
  s.clear_window();
  s.write_text("abcdefg");  // "abc", "def", then g scrolls
  EXPECT_EQ(text(s, 1, 1, 5), "?????");
  EXPECT_EQ(text(s, 2, 1, 5), "?def?");
  EXPECT_EQ(text(s, 3, 1, 5), "?g  ?");
  EXPECT_EQ(text(s, 4, 1, 5), "?????");
}

// What the terminal showed before the program started cannot be moved, so a cell never
// written scrolls up as a blank that the terminal is told to show.
TEST(Screen, ANeverWrittenCellScrollsUpAsAKnownBlank) {
  Screen s;
  s.set_window(1, 1, 3, 2);
  s.goto_xy(1, 2);
  s.write_text("xy\n");  // row 2 has "xy" and an unknown cell; the line feed scrolls
  EXPECT_EQ(text(s, 1, 1, 3), "xy ");
  EXPECT_EQ(text(s, 2, 1, 3), "   ");
}

// The frame writer skips a row whose version it has seen: every change of a cell must show
// in its row's version, and a cell written again as it was must not.
TEST(Screen, RowVersionsMoveExactlyWhenARowChanges) {
  Screen s;
  s.set_window(1, 2, 80, 4);
  s.clear_window();
  s.write_text("abc");
  std::vector<std::uint32_t> seen;
  auto changed_rows = [&] {
    std::string rows;
    for (int y = 1; y <= Screen::kHeight; ++y) {
      if (seen.size() < Screen::kHeight) seen.resize(Screen::kHeight);
      if (s.row_version(y) != seen[y - 1]) rows += std::to_string(y) + " ";
      seen[y - 1] = s.row_version(y);
    }
    return rows;
  };
  EXPECT_EQ(changed_rows(), "2 3 4 ");
  s.set_window(1, 3, 80, 4);  // blanks cleared again in the same colours
  s.clear_window();
  s.set_window(1, 2, 80, 4);
  s.write_text("abc");  // the same letters again
  EXPECT_EQ(changed_rows(), "");
  s.goto_xy(2, 2);
  s.write_char('X');
  EXPECT_EQ(changed_rows(), "3 ");
  s.set_background(1);  // the same blanks in another colour
  s.goto_xy(79, 3);
  s.write_char(' ');
  EXPECT_EQ(changed_rows(), "4 ");
  s.write_char(10);  // scrolls the window: rows 2 and 3 take what was below them
  EXPECT_EQ(changed_rows(), "2 3 4 ");
}

// The frame writer skips a row whose look version it has sent: a row must never keep its
// look version while one of its cells comes to look different. Random work on a screen, and
// after each step every row that kept its version still looks as it did.
TEST(Screen, LookVersionsMoveWheneverARowLooksDifferent) {
  std::mt19937 random(11);
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  auto looks_alike = [](const Cell& was, const Cell& now) {
    const auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; };
    if (was == now) return true;
    if (!was.known || !now.known) return false;
    if (blank(was.ch) && blank(now.ch)) return ((was.attr ^ now.attr) & 0x70) == 0;
    return false;
  };
  Screen s;
  int kept_while_changed = 0, kept = 0;
  for (int step = 0; step < 4000; ++step) {
    std::vector<Cell> before;
    std::vector<std::uint32_t> looks;
    for (int y = 1; y <= Screen::kHeight; ++y) {
      looks.push_back(s.look_version(y));
      for (int x = 1; x <= Screen::kWidth; ++x) before.push_back(s.cell(x, y));
    }
    switch (pick(0, 5)) {
      case 0:  // the work area, or a window of a submenu
        if (pick(0, 1)) {
          s.set_window(1, 2, 80, 25);
        } else {
          const int x1 = pick(1, 80), y1 = pick(1, 25);
          s.set_window(x1, y1, pick(x1, 80), pick(y1, 25));
        }
        break;
      case 1:
        s.clear_window();
        break;
      case 2:  // mostly the foreground alone, as the main loop's passes change it
        pick(0, 3) ? s.set_foreground(pick(0, 31)) : s.set_background(pick(0, 7));
        break;
      case 3: {
        std::string t;
        for (int n = pick(0, 12); n > 0; --n) t += "  \xFF\0ab\r\n"[pick(0, 8)];
        s.write_text(t);
        break;
      }
      case 4:
        s.write_char(static_cast<std::uint8_t>(pick(0, 1) ? ' ' : pick(0, 255)));
        break;
      default:
        s.goto_xy(pick(1, 80), pick(1, 25));
        break;
    }
    for (int y = 1; y <= Screen::kHeight; ++y) {
      if (s.look_version(y) != looks[static_cast<std::size_t>(y - 1)]) continue;
      bool changed = false;
      for (int x = 1; x <= Screen::kWidth; ++x) {
        const Cell& was = before[static_cast<std::size_t>((y - 1) * Screen::kWidth + (x - 1))];
        ASSERT_TRUE(looks_alike(was, s.cell(x, y))) << "step " << step << " at " << x << "," << y;
        changed = changed || !(was == s.cell(x, y));
      }
      ++kept;
      kept_while_changed += changed;
    }
  }
  // The point of the versions: rows cleared again in another foreground keep theirs.
  EXPECT_GT(kept_while_changed, 0);
  EXPECT_GT(kept, kept_while_changed);
}

// A clear over blanks of the same background leaves the row to be filled when it is next
// looked at or written. Two screens take the same work, mostly clears of the work area in
// alternating foregrounds as the main loop makes them: one is read whole after every step,
// the other only now and then (and at times a single cell of it, or a write lands on it). Both
// must hold the same cells and the same versions whenever the second is read.
TEST(Screen, ARowFilledOnlyWhenLookedAtReadsAsOneFilledAtOnce) {
  std::mt19937 random(23);
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  Screen eager, lazy;
  auto both = [&](auto&& work) {
    work(eager);
    work(lazy);
  };
  auto same = [&](int step) {
    for (int y = 1; y <= Screen::kHeight; ++y) {
      ASSERT_EQ(eager.row_version(y), lazy.row_version(y)) << "step " << step << " row " << y;
      ASSERT_EQ(eager.look_version(y), lazy.look_version(y)) << "step " << step << " row " << y;
      for (int x = 1; x <= Screen::kWidth; ++x)
        ASSERT_EQ(eager.cell(x, y), lazy.cell(x, y)) << "step " << step << " at " << x << "," << y;
    }
  };
  for (int step = 0; step < 6000; ++step) {
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:  // the main loop's clear, in the foreground the last label left
        both([&](Screen& s) {
          s.set_window(1, 2, 80, 25);
          s.set_background(15);
        });
        if (const int how = pick(0, 4); how == 0) {
          const int foreground = pick(0, 31);
          both([&](Screen& s) { s.set_foreground(foreground); });
        } else if (how % 2) {
          both([](Screen& s) { s.high_video(); });
        } else {
          both([](Screen& s) { s.norm_video(); });
        }
        if (pick(0, 5) == 0) {
          const int background = pick(0, 7);
          both([&](Screen& s) { s.set_background(background); });
        }
        both([](Screen& s) { s.clear_window(); });
        break;
      case 3: {  // a submenu's window, cleared or written
        const int x1 = pick(1, 80), y1 = pick(1, 25), x2 = pick(x1, 80), y2 = pick(y1, 25);
        const bool clear = pick(0, 1);
        both([&](Screen& s) {
          s.set_window(x1, y1, x2, y2);
          if (clear) s.clear_window();
        });
        break;
      }
      case 4: {
        const int x = pick(1, 80), y = pick(1, 25);
        const auto c = static_cast<std::uint8_t>(pick(0, 1) ? ' ' : pick(32, 255));
        both([&](Screen& s) {
          s.set_window(1, 1, 80, 25);
          s.goto_xy(x, y);
          s.write_char(c);
        });
        break;
      }
      case 5: {
        const int x = pick(1, 80), y = pick(1, 25);
        both([&](Screen& s) {
          s.set_window(1, 1, 80, 25);
          s.goto_xy(x, y);
          s.write_text("(В)ыход  ");
        });
        break;
      }
      case 6: {  // one cell of the lazy screen looked at
        const int x = pick(1, 80), y = pick(1, 25);
        ASSERT_EQ(eager.cell(x, y), lazy.cell(x, y)) << "step " << step;
        break;
      }
      case 7:  // a write at the bottom-right corner scrolls the window
        both([](Screen& s) {
          s.set_window(1, 2, 80, 25);
          s.goto_xy(80, 24);
          s.write_text("ab");
        });
        break;
      default:
        if (pick(0, 3) == 0) {
          same(step);
          if (::testing::Test::HasFatalFailure()) return;
        }
        break;
    }
    for (int y = 1; y <= Screen::kHeight; ++y)
      for (int x = 1; x <= Screen::kWidth; ++x) (void)eager.cell(x, y);
  }
  same(6000);
}

TEST(Screen, ControlCharactersAct) {
  Screen s;
  s.set_window(1, 1, 10, 2);
  s.write_text("abc\rX");
  EXPECT_EQ(text(s, 1, 1, 3), "Xbc");
  s.write_text("\nY");  // LF keeps the column
  EXPECT_EQ(text(s, 2, 1, 3), "?Y?");
  s.write_text("\b\b\bZ");  // the third BS stops at the left edge
  EXPECT_EQ(text(s, 2, 1, 3), "ZY?");
  s.write_char(10);  // LF on the bottom row scrolls
  EXPECT_EQ(text(s, 1, 1, 3), "ZY ");
  EXPECT_EQ(text(s, 2, 1, 3), "   ");
  EXPECT_EQ(s.where_y(), 2);
  EXPECT_EQ(s.beeps(), 0u);
  s.write_text("\a\a");
  EXPECT_EQ(s.beeps(), 2u);
  EXPECT_EQ(text(s, 2, 1, 3), "   ");
  EXPECT_EQ(s.where_x(), 2);
  // Other control bytes are characters.
  s.write_char(1);
  s.write_char(9);
  EXPECT_EQ(s.cell(2, 2).ch, 1);
  EXPECT_EQ(s.cell(3, 2).ch, 9);
}

// write_text takes a shortcut for plain characters: it must leave the screen exactly as
// writing the characters one by one does, wraps, scrolls, controls and row versions included.
TEST(Screen, WriteTextIsWriteCharOfEachCharacter) {
  std::mt19937 random(7);
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  for (int round = 0; round < 300; ++round) {
    Screen by_text, by_char;
    const int x1 = pick(1, 80), y1 = pick(1, 25);
    const int x2 = pick(x1, std::min(80, x1 + pick(0, 3) * 30)), y2 = pick(y1, 25);
    for (Screen* s : {&by_text, &by_char}) {
      s->set_window(x1, y1, x2, y2);
      s->goto_xy(pick(1, x2 - x1 + 1), pick(1, y2 - y1 + 1));
      s->set_foreground(round % 16);
    }
    by_char.goto_xy(by_text.where_x(), by_text.where_y());
    std::string text;
    for (int n = pick(0, 200); n > 0; --n) {
      const int kind = pick(0, 9);
      text += static_cast<char>(kind == 0   ? "\r\n\b\a"[pick(0, 3)]
                                : kind == 1 ? ' '
                                            : pick(33, 255));
    }
    // A second text over the first: cells that keep their value change no row's version.
    for (const std::string& t : {text, text.substr(0, text.size() / 2)}) {
      std::vector<std::uint32_t> before_text, before_char;
      for (int y = 1; y <= Screen::kHeight; ++y) {
        before_text.push_back(by_text.row_version(y));
        before_char.push_back(by_char.row_version(y));
      }
      by_text.write_text(t);
      for (char c : t) by_char.write_char(static_cast<std::uint8_t>(c));
      ASSERT_EQ(by_text.where_x(), by_char.where_x()) << round;
      ASSERT_EQ(by_text.where_y(), by_char.where_y()) << round;
      ASSERT_EQ(by_text.beeps(), by_char.beeps()) << round;
      for (int y = 1; y <= Screen::kHeight; ++y) {
        for (int x = 1; x <= Screen::kWidth; ++x)
          ASSERT_EQ(by_text.cell(x, y), by_char.cell(x, y)) << round << " at " << x << "," << y;
        const auto row = static_cast<std::size_t>(y - 1);
        ASSERT_EQ(by_text.row_version(y) == before_text[row],
                  by_char.row_version(y) == before_char[row])
            << round << " row " << y;
      }
    }
  }
}

TEST(Screen, WriteLineEndsWithCrLf) {
  Screen s;
  s.set_window(1, 1, 10, 2);
  s.write_line("ab");
  s.write_line("cd");
  EXPECT_EQ(text(s, 1, 1, 3), "cd ");
  EXPECT_EQ(text(s, 2, 1, 3), "   ");
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 2);
}

}  // namespace
}  // namespace classbook::console
