// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Edit submenu and its grade entry form: grades appended to a student's sheet.
#include <gtest/gtest.h>

#include "roads.hpp"

namespace classbook::testing {
namespace {

using Listing = std::vector<std::string>;

constexpr const char* kSheet = "5А/физика/Иванов.txt";

void prepare_sheet(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file(kSheet, "Иванов\r\n");
}

TEST(EditSubmenu, EachSaveExtendsTheSecondLine) {
  Session s;
  prepare_sheet(s);
  s.run(keys({fill_form("5А", "Иванов", "физика", "5 4"), save()}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.read(kSheet), "Иванов\r\n 5 4");
  s.run(keys({fill_form("5А", "Иванов", "физика", "3"), save()}));
  EXPECT_EQ(s.read(kSheet), "Иванов\r\n 5 4 3");
}

TEST(EditSubmenu, SavingTwiceAppendsTwice) {
  Session s;
  prepare_sheet(s);
  // Up from "Сохранить изменения" and back; the fields stay for the second save.
  s.run(keys({fill_form("5А", "Иванов", "физика", "5"), save(), {Up, Down, Space}}));
  EXPECT_EQ(s.read(kSheet), "Иванов\r\n 5 5");
}

TEST(EditSubmenu, FormPromptsWrapInTheirNarrowWindow) {
  Session s;
  s.run(keys({edit_menu(), {Space}}));
  // The title wraps in the submenu's 23 columns.
  EXPECT_EQ(s.text(8, 2, 23), "Внести оценки в классны");
  EXPECT_EQ(s.text(8, 3, 8), "й журнал");

  s.run(keys({edit_menu(), {Space, Space, Input("5А")}}));
  EXPECT_EQ(s.text(4, 4, 7), "Введите");
  EXPECT_EQ(s.text(4, 5, 7), " класс5");
  EXPECT_EQ(s.text(4, 6, 7), "А      ");
  EXPECT_EQ(s.attr(11, 4), kGreyHigh) << "the submenu's window turned grey";

  // Each answer clears the window for the next prompt.
  s.run(keys({edit_menu(), {Space, Space}, line("5А")}));
  EXPECT_EQ(s.text(4, 4, 7), "Введите");
  EXPECT_EQ(s.text(4, 5, 7), " имя уч");
  EXPECT_EQ(s.text(4, 6, 7), "еника  ");
}

TEST(EditSubmenu, ClosingLeavesTheBarToGoOnFromColumnSeventeen) {
  Session s;
  s.run(keys({edit_menu(), {Esc}}));
  EXPECT_EQ(s.row(1), "(Ф)айл (П)равка П(р)оизводитель (С)правка") << s.dump();
  EXPECT_EQ(s.attr(8, 1), kHigh);
  EXPECT_EQ(s.attr(17, 1), kNormal);
  for (int y = 2; y <= 6; ++y) EXPECT_EQ(s.row(y), "") << y;
  EXPECT_EQ(s.attr(30, 6), kGrey);
  EXPECT_FALSE(s.ended());
}

}  // namespace
}  // namespace classbook::testing
