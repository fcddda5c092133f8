// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The File submenu: two key reads a pass, and what each of them does with a key.
#include <gtest/gtest.h>

#include "roads.hpp"

namespace classbook::testing {
namespace {

TEST(FileSubmenu, OpensOnOpenWithBothLabelsBeforeItsFirstRead) {
  Session s;
  s.run(file_menu());
  EXPECT_EQ(s.text(1, 2, 10), "Открыть   ");
  EXPECT_EQ(s.text(1, 3, 10), "Создать   ");
  EXPECT_EQ(s.attr(1, 2), kHigh);
  EXPECT_EQ(s.attr(1, 3), kNormal);
  EXPECT_EQ(s.attr(11, 2), kGrey) << "the window is ten columns wide";
  EXPECT_EQ(s.cursor_y(), 4);
}

TEST(FileSubmenu, KeyAtTheFirstReadIsDroppedAndCreateIsWrittenAgain) {
  Session s;
  // Esc at the activation read is dropped; the pass writes "Создать" a third line down and
  // waits at its navigation read.
  s.run(keys({file_menu(), {Esc}}));
  EXPECT_EQ(s.text(1, 4, 7), "Создать");
  EXPECT_EQ(s.attr(1, 2), kHigh);
  EXPECT_EQ(s.cursor_y(), 5);
  // Esc there closes the submenu.
  s.run(keys({file_menu(), {Esc, Esc}}));
  EXPECT_EQ(s.attr(1, 2), kGrey);
  EXPECT_EQ(s.row(2), "");
}

TEST(FileSubmenu, DownAtTheFirstReadMovesInOnePress) {
  Session s;
  s.run(keys({file_menu(), {Down}}));
  EXPECT_EQ(s.attr(1, 2), kNormal);
  EXPECT_EQ(s.text(1, 3, 7), "Создать");
  EXPECT_EQ(s.attr(1, 3), kHigh);
}

TEST(FileSubmenu, AfterTheCreateSubmenuArrowsMoveNothingUntilALetter) {
  Session s;
  // Back from the Create submenu the pass waits at its navigation read, with the Create
  // submenu's closing labels written over its own (the end of "Открыть" shows on).
  s.run(keys({create_menu(), {Esc}}));
  EXPECT_EQ(s.text(1, 2, 7), "Найтить");
  EXPECT_EQ(s.text(1, 3, 7), "Создать");
  EXPECT_EQ(s.text(1, 4, 7), "       ");

  // Each arrow's 0 lands at the navigation read and its code is dropped at the next
  // activation read: "Создать" stays current.
  s.run(keys({create_menu(), {Esc, Down, Up, Down}}));
  EXPECT_EQ(s.text(1, 2, 7), "Открыть");
  EXPECT_EQ(s.attr(1, 2), kNormal);
  EXPECT_EQ(s.attr(1, 3), kHigh);

  // "H" at the navigation read moves up and puts the reads back in step: Down then moves.
  s.run(keys({create_menu(), {Esc, Down, "H"}}));
  EXPECT_EQ(s.attr(1, 2), kHigh);
  s.run(keys({create_menu(), {Esc, Down, "H", Down}}));
  EXPECT_EQ(s.attr(1, 2), kNormal);
  EXPECT_EQ(s.attr(1, 3), kHigh);
}

TEST(FileSubmenu, AfterTheOpenSubmenuThePassWaitsAtTheNavigationRead) {
  Session s;
  // Esc at the Open submenu's activation read is dropped, the second closes it; back here
  // the next Esc lands at the navigation read and closes the File submenu too.
  s.run(keys({file_menu(), {Space, Esc, Esc, Esc}}));
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.row(1), "(Ф)айл (П)равка П(р)оизводитель (С)правка") << s.dump();
  EXPECT_EQ(s.attr(1, 1), kHigh);
}

}  // namespace
}  // namespace classbook::testing
