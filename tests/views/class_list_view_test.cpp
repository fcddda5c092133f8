// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <string>

#include "roads.hpp"

namespace classbook::testing {
namespace {

class ClassListView : public ::testing::Test {
 protected:
  void SetUp() override { s.file("5А/ученик.txt", "Алексеев\r\nБорисов\r\nВасильев\r\n"); }
  Session s;
};

TEST_F(ClassListView, ShowsTheWholeListFirst) {
  s.run(class_list_of("5А"));
  EXPECT_EQ(s.row(2), "5А класс") << s.dump();
  EXPECT_EQ(s.row(3), "Алексеев");
  EXPECT_EQ(s.row(4), "Борисов");
  EXPECT_EQ(s.row(5), "Васильев");
  EXPECT_EQ(s.row(6), "");
  // White on light grey over the whole work area, the bottom row included.
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  EXPECT_EQ(s.attr(80, 25), kGreyHigh);
  EXPECT_EQ(s.attr(10, 5), kGreyHigh);
}

TEST_F(ClassListView, DownAndUpRevealLineByLineAndWrap) {
  // Down from all three wraps to the first only.
  s.run(keys({class_list_of("5А"), {Down}}));
  EXPECT_EQ(s.row(3), "Алексеев") << s.dump();
  EXPECT_EQ(s.row(4), "");
  s.run(keys({class_list_of("5А"), {Down, Down}}));
  EXPECT_EQ(s.row(4), "Борисов") << s.dump();
  EXPECT_EQ(s.row(5), "");
  // Up from one wraps to all three, and Up from three shows two.
  s.run(keys({class_list_of("5А"), {Down, Up}}));
  EXPECT_EQ(s.row(5), "Васильев") << s.dump();
  s.run(keys({class_list_of("5А"), {Up}}));
  EXPECT_EQ(s.row(4), "Борисов") << s.dump();
  EXPECT_EQ(s.row(5), "");
}

TEST_F(ClassListView, EscReturnsToTheStudentSubmenuOverTheWorkArea) {
  s.run(keys({class_list_of("5А"), {Esc}}));
  // The pass waits at its navigation read after the view, which left the work area.
  EXPECT_EQ(s.row(2), "") << s.dump();
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  // "P" moves to "Оценки"; the next pass draws both entries over the work area, the
  // second once a key was read at the first's activation read.
  s.run(keys({class_list_of("5А"), {Esc, "P", "x"}}));
  EXPECT_EQ(s.row(2), "Оценки") << s.dump();
  EXPECT_EQ(s.row(3), "Список учеников");
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  EXPECT_EQ(s.attr(1, 3), kNormal);
}

TEST(ClassListViewOfOthers, AnEmptyListShowsTheHeaderAndOneEmptyLine) {
  Session s;
  s.file("5А/ученик.txt", "");
  s.run(class_list_of("5А"));
  EXPECT_EQ(s.row(2), "5А класс") << s.dump();
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.cursor_x(), 1);
  EXPECT_EQ(s.cursor_y(), 4);
  // Up and Down have one line to wrap over.
  s.run(keys({class_list_of("5А"), {Down, Up}}));
  EXPECT_EQ(s.cursor_y(), 4);
}

TEST(ClassListViewOfOthers, AClassWithoutAListShowsNothing) {
  Session s;
  s.dir("5А");
  s.run(class_list_of("5А"));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  // The pass goes on under its entries in the prompt's window.
  EXPECT_EQ(s.text(10, 5, 6), "Оценки") << s.dump();
  EXPECT_EQ(s.text(10, 6, 15), "Список учеников");
  EXPECT_EQ(s.row(2), "");
}

TEST(ClassListViewOfOthers, ListsLongerThanTheScreenScrollAndAreReadWhole) {
  Session s;
  std::string list;
  for (int i = 1; i <= 45; ++i) list += "Ученик" + std::to_string(i) + "\r\n";
  s.file("5А/ученик.txt", list);
  // The header and 45 lines scroll the 24-row work area: the last name stands on row 24,
  // above the empty row of the cursor.
  s.run(class_list_of("5А"));
  EXPECT_EQ(s.row(2), "Ученик23") << s.dump();
  EXPECT_EQ(s.row(24), "Ученик45");
  EXPECT_EQ(s.row(25), "");
  EXPECT_EQ(s.attr(1, 25), kGreyHigh);
  s.run(keys({class_list_of("5А"), {Up}}));
  EXPECT_EQ(s.row(24), "Ученик44") << s.dump();
  s.run(keys({class_list_of("5А"), {Down, Up, Up}}));
  EXPECT_EQ(s.row(24), "Ученик44") << s.dump();
}

}  // namespace
}  // namespace classbook::testing
