// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include "roads.hpp"

namespace classbook::testing {
namespace {

// What the Create and Edit submenus write, the views find, in one run of the program.
TEST(RoundTrip, AStudentRegisteredAndGradedIsLookedUp) {
  Session s;
  s.file("5А/ученик.txt", "");
  // The File submenu, its "Создать", then "Ученика", which runs on the next pass; the
  // Create submenu and the File submenu are closed after.
  const std::vector<Input> register_student =
      keys({{Right, Space, Down, Space, Down, Space},
            {"5А", Enter, "Александров", Enter, "физика", Enter, "1", Enter},
            {Esc, Esc}});
  // The Edit submenu, its grade entry form, then "Сохранить изменения", which runs on the
  // next pass; the Edit submenu is closed after.
  const std::vector<Input> save_grades =
      keys({{Right, Space, Space, Space},
            {"5А", Enter, "Александров", Enter, "физика", Enter, "5 4", Enter},
            {Down, Space, "x", Esc}});
  // "Ученика" and the class, then "Оценки", the subject and the student.
  const std::vector<Input> grades_of_him = {Down,     Space, "5А", Enter,         Esc,  Space,
                                            "физика", Enter, Esc,  "Александров", Enter};
  // From "(П)равка " three steps right to "(О)ткрыть ".
  s.run(keys({register_student, save_grades, {Right, Right, Right, Space}, grades_of_him}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Александров") << s.dump();
  EXPECT_EQ(s.row(4), " Александров5 4");
  // The class list the Create submenu appended to steps to the same student.
  s.run(keys({open_from_bottom_bar(), grades_of_him, {Left}}));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Александров") << s.dump();
  EXPECT_EQ(s.row(4), " Александров5 4");
}

}  // namespace
}  // namespace classbook::testing
