// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The main loop: the two bars, the highlight and how keys move it.
#include <gtest/gtest.h>

#include "session.hpp"

namespace classbook::testing {
namespace {

constexpr const char* kMenuBar = "(Ф)айл (П)равка П(р)оизводитель (С)правка";
constexpr const char* kBottomBar = "(О)ткрыть (В)ыход";

// Where each main entry's label starts: column and row.
struct Place {
  int x, y;
};
constexpr Place kLabel[] = {{}, {1, 1}, {8, 1}, {17, 1}, {33, 1}, {1, 25}, {11, 25}};

// The entry whose label is highlighted; 0 when none is, -1 when more than one is.
int highlighted(const Session& s) {
  int found = 0;
  for (int e = 1; e <= 6; ++e) {
    const auto attr = s.attr(kLabel[e].x, kLabel[e].y);
    if (attr == kHigh)
      found = found ? -1 : e;
    else
      EXPECT_EQ(attr, kNormal) << "entry " << e << "\n" << s.dump();
  }
  return found;
}

TEST(MainLoop, StartScreenDrawsBothBarsOverTheGreyWorkArea) {
  Session s;
  s.run({});
  EXPECT_EQ(s.row(1), kMenuBar);
  EXPECT_EQ(s.row(25), kBottomBar);
  EXPECT_EQ(highlighted(s), 0);
  // The labels' trailing blanks are written; the bar stops at column 72.
  EXPECT_TRUE(s.screen().cell(72, 1).known);
  for (int x = 73; x <= 80; ++x) EXPECT_FALSE(s.screen().cell(x, 1).known) << x;
  // The bottom bar's 79 characters do not reach the corner, which stays grey.
  EXPECT_EQ(s.attr(79, 25), kNormal);
  EXPECT_EQ(s.attr(80, 25), kGrey);
  for (int y = 2; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.attr(x, y), kGrey) << x << "," << y;
  EXPECT_EQ(s.exit_code(), -1);
}

// Keys typed from the start, and the entry they leave highlighted. Before the first key no
// entry is current, and a key that does not move (an arrow's 0 included) wraps index 0 to 6.
struct Moves {
  std::vector<Input> keys;
  int entry;
  const char* why;
};

TEST(MainLoop, KeysMoveTheHighlightWithWrap) {
  const Moves cases[] = {
      {{"a"}, 6, "any first key but M makes the exit entry current"},
      {{"M"}, 1, "M moves forward from no entry to the first"},
      {{Right}, 1, "Right's 0 goes to entry 6, its 77 on to entry 1"},
      {{Left}, 5, "Left's 0 goes to entry 6, its 75 back to entry 5"},
      {{"K"}, 6, "K from no entry wraps to entry 6"},
      {{"M", "K"}, 6, "K on entry 1 wraps to entry 6"},
      {{"M", "K", "K"}, 5, "K is Left"},
      {{"M", Left}, 6, "Left on entry 1 wraps to entry 6"},
      {{"a", "M"}, 1, "Right on entry 6 wraps to entry 1"},
      {{"M", Right, Right, Right}, 4, "each arrow one step"},
      {{"M", "M", "M", "M", "M", "M"}, 6, "letters step through all six"},
      {{"M", "x", Enter, Esc}, 1, "other keys move nothing"},
  };
  for (const auto& c : cases) {
    Session s;
    s.run(c.keys);
    EXPECT_EQ(highlighted(s), c.entry) << c.why << "\n" << s.dump();
    EXPECT_EQ(s.row(1), kMenuBar) << c.why;
    EXPECT_EQ(s.row(25), kBottomBar) << c.why;
  }
}

TEST(MainLoop, AnArrowCostsOnePassWithoutAWait) {
  Session s;
  s.run({Right});
  // The 0 and the 77 are both read; the program waited only twice: at start and now.
  EXPECT_EQ(s.key_waits(), 2);
}

TEST(MainLoop, SpaceOnTheHelpEntryDoesNothing) {
  Session before, after;
  before.run({"M", "M", "M", "M"});
  after.run({"M", "M", "M", "M", Space});
  EXPECT_EQ(highlighted(after), 4);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(after.row(y), before.row(y)) << y;
  EXPECT_FALSE(after.ended());
}

TEST(MainLoop, SpaceAsFirstKeyOpensTheExitDialogOnTheNextPass) {
  Session s;
  s.run({Space});
  EXPECT_EQ(s.text(20, 15, 31), "Вы действительно хотите выйти ?");
  EXPECT_EQ(s.attr(11, 25), kHigh);
}

TEST(MainLoop, BarGoesOnAfterTheFileSubmenuFromColumnEight) {
  Session s;
  // Esc at the submenu's first key read is dropped; the second one closes it.
  s.run({"M", Space, Esc, Esc});
  EXPECT_EQ(s.row(1), kMenuBar) << s.dump();
  EXPECT_EQ(s.attr(1, 1), kHigh);
  EXPECT_EQ(s.attr(8, 1), kNormal);
  // The submenu's window was painted grey; the pass goes on waiting at the main read.
  for (int y = 2; y <= 6; ++y) EXPECT_EQ(s.text(1, y, 10), std::string(10, ' ')) << y;
  EXPECT_EQ(s.attr(10, 6), kGrey);
  EXPECT_FALSE(s.ended());
}

TEST(MainLoop, CtrlBreakEndsWith255AndWritesCaretC) {
  Session s;
  // Inside the File submenu the "^C" line has room, so it stays on screen.
  s.run({"M", Space, CtrlC, "x"});
  EXPECT_EQ(s.exit_code(), 255);
  EXPECT_EQ(s.text(1, 4, 2), "^C");
  EXPECT_TRUE(s.stop_message().empty());

  // On the bottom bar its line end scrolls the one-row window.
  s.run({CtrlC});
  EXPECT_EQ(s.exit_code(), 255);
}

}  // namespace
}  // namespace classbook::testing
