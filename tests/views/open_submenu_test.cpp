// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <string>

#include "roads.hpp"

namespace classbook::testing {
namespace {

const std::string kColumn10(9, ' ');

int background(console::Attribute a) {
  return (a >> 4) & 7;
}

// The submenu over the light-grey work area: its black window (10,5)-(20,7), the current
// entry white. The window and the work area are cleared in the attribute the previous
// pass ended with, so only their backgrounds are fixed.
void expect_open_submenu(const Session& s, int current) {
  EXPECT_EQ(s.row(5), kColumn10 + "Учителя") << s.dump();
  EXPECT_EQ(s.attr(10, 5), current == 1 ? kHigh : kNormal);
  EXPECT_EQ(s.row(6), kColumn10 + "Ученика");
  EXPECT_EQ(s.attr(10, 6), current == 2 ? kHigh : kNormal);
  EXPECT_EQ(background(s.attr(20, 7)), 0);
  EXPECT_EQ(background(s.attr(21, 5)), 7);
  EXPECT_EQ(background(s.attr(9, 7)), 7);
  EXPECT_EQ(background(s.attr(1, 2)), 7);
  EXPECT_EQ(background(s.attr(80, 25)), 7);
}

TEST(OpenSubmenu, OpensFromTheBottomBar) {
  Session s;
  // At the activation read of "Учителя": "Ученика" is not drawn yet.
  s.run(open_from_bottom_bar());
  EXPECT_EQ(s.row(5), kColumn10 + "Учителя") << s.dump();
  EXPECT_EQ(s.attr(10, 5), kHigh);
  EXPECT_EQ(s.row(6), "");
  EXPECT_EQ(s.row(25), "");
  // The first pass clears in the attribute of the bottom bar's highlighted label.
  EXPECT_EQ(s.attr(20, 7), kHigh);
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  EXPECT_EQ(s.attr(80, 25), kGreyHigh);
  // A key there is discarded and the pass draws "Ученика".
  s.run(keys({open_from_bottom_bar(), {"x"}}));
  expect_open_submenu(s, 1);
  // Down: its 0 goes to the activation read, its 80 moves the selection in one press. The
  // second pass clears in the normal attribute the first one ended with.
  s.run(keys({open_from_bottom_bar(), {Down, "x"}}));
  expect_open_submenu(s, 2);
  EXPECT_EQ(s.attr(20, 7), kNormal);
  EXPECT_EQ(s.attr(1, 2), kGrey);
  s.run(keys({open_from_bottom_bar(), {Down, Down, "x"}}));
  expect_open_submenu(s, 1);
}

TEST(OpenSubmenu, ClosingLeavesTheWorkAreaForTheBottomBar) {
  Session s;
  // An Esc at the activation read is discarded; the one at the navigation read closes.
  s.run(keys({open_from_bottom_bar(), {Esc}}));
  expect_open_submenu(s, 1);
  s.run(keys({open_from_bottom_bar(), {Esc, Esc}}));
  // "(В)ыход" is drawn at the work area's top-left, all else light grey.
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
  EXPECT_EQ(s.attr(1, 2), kNormal);
  EXPECT_EQ(s.attr(69, 2), kNormal);
  EXPECT_EQ(s.attr(70, 2), kGrey);
  for (int y = 3; y <= 25; ++y) EXPECT_EQ(s.row(y), "") << "row " << y;
  EXPECT_EQ(s.attr(10, 5), kGrey);
  EXPECT_EQ(s.attr(80, 25), kGrey);
  EXPECT_FALSE(s.ended());
}

TEST(OpenSubmenu, OpensFromTheFileSubmenuAndClosesBackToIt) {
  Session s;
  s.file("Учителя/физика/учитель.txt", "Ершов   ");
  s.run(keys({open_from_file_submenu(), {"x"}}));
  expect_open_submenu(s, 1);
  s.run(keys({open_from_file_submenu(), {Space, "физика", Enter, Esc}}));
  EXPECT_EQ(s.row(2), "Учителя преподающие физика") << s.dump();
  EXPECT_EQ(s.row(3), " Ершов");
  // Closed, the File submenu draws "Создать" at the work area's top-left.
  s.run(keys({open_from_file_submenu(), {Esc, Esc}}));
  EXPECT_EQ(s.row(2), "Создать") << s.dump();
  EXPECT_EQ(s.attr(1, 2), kNormal);
  EXPECT_EQ(s.attr(1, 3), kGrey);
}

TEST(OpenSubmenu, AfterTheStudentSubmenuWaitsAtTheNavigationReadOnItsEntry) {
  Session s;
  s.file("5А/ученик.txt", "Иванов\r\n");
  // Esc at the Student submenu's activation read is discarded, at its navigation read it
  // closes. The Open submenu then waits at its navigation read with nothing drawn anew.
  s.run(keys({student_submenu_of("5А"), {Esc, Esc}}));
  EXPECT_FALSE(s.ended());
  // One Esc closes the Open submenu.
  s.run(keys({student_submenu_of("5А"), {Esc, Esc, Esc}}));
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
  // "P" steps from "Ученика" forward, wrapping to "Учителя".
  s.run(keys({student_submenu_of("5А"), {Esc, Esc, "P", "x"}}));
  expect_open_submenu(s, 1);
}

TEST(StudentSubmenu, ThePromptRepeatsUntilEscAndTheEntriesFollowIt) {
  Session s;
  s.run(keys({open_from_bottom_bar(), {Down, Space, "5Б", Enter, "x", "5А", Enter}}));
  EXPECT_EQ(s.text(10, 5, 14), "Введите класс ") << s.dump();
  EXPECT_EQ(s.text(10, 6, 2), "5Б");
  EXPECT_EQ(s.text(10, 7, 14), "Введите класс ");
  EXPECT_EQ(s.text(10, 8, 2), "5А");
  // The entries' first pass clears the window (10,5)-(50,20) and waits after "Оценки".
  s.run(keys({student_submenu_of("5А")}));
  EXPECT_EQ(s.text(10, 5, 6), "Оценки") << s.dump();
  EXPECT_EQ(s.attr(10, 5), kHigh);
  EXPECT_EQ(s.text(10, 6, 15), "               ");
  EXPECT_EQ(s.attr(50, 20), kHigh);
  EXPECT_EQ(s.attr(51, 20), kGrey);
  s.run(keys({student_submenu_of("5А"), {Down, "x"}}));
  EXPECT_EQ(s.text(10, 5, 6), "Оценки") << s.dump();
  EXPECT_EQ(s.attr(10, 5), kNormal);
  EXPECT_EQ(s.text(10, 6, 15), "Список учеников");
  EXPECT_EQ(s.attr(10, 6), kHigh);
}

}  // namespace
}  // namespace classbook::testing
