// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Look-ups that find nothing: each view tells in the notice what was typed and not found,
// changes nothing in the tree, and after a key goes on as it does without the notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "roads.hpp"

namespace classbook::testing {
namespace {

constexpr console::Attribute kNoticeColours = 0x4F;  // white on red
const std::string kColumn10(9, ' ');

// A class 5А with Иванов in физика, and the physics teachers.
void school(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5");
  s.file("Учителя/физика/учитель.txt", "Ершов   ");
}

// Where each view goes on once the notice is gone, as it does when it finds nothing.
void teachers_view_went_back(const Session& s) {
  // Rows 2-24 cleared black and the Open submenu waiting with "Ученика" at (10,5).
  EXPECT_EQ(s.row(5), kColumn10 + "Ученика") << s.dump();
  for (int y = 2; y <= 24; ++y) {
    if (y != 5) {
      EXPECT_EQ(s.row(y), "") << "row " << y << "\n" << s.dump();
    }
    EXPECT_EQ(s.attr(1, y), kHigh) << "row " << y;
  }
}
void grades_view_went_back(const Session& s) {
  // The Student submenu's pass writes "Список учеников" under the prompts.
  EXPECT_EQ(s.text(10, 5, 15), "Введите ученика") << s.dump();
  EXPECT_EQ(s.text(10, 7, 15), "Список учеников");
  EXPECT_EQ(s.attr(1, 24) & 0x70, 0x70) << "the light-grey work area";
}
void class_list_view_went_back(const Session& s) {
  EXPECT_EQ(s.text(10, 5, 6), "Оценки") << s.dump();
  EXPECT_EQ(s.text(10, 6, 15), "Список учеников");
  EXPECT_EQ(s.row(7), "");
  EXPECT_EQ(s.attr(1, 24) & 0x70, 0x70) << "the light-grey work area";
}

struct NothingFound {
  const char* name;
  std::function<void(Session&)> spoil;  // what the school's tree lacks or holds beyond it
  std::vector<Input> keys;              // up to the notice
  const char* message;                  // row 24, from column 2
  void (*went_back)(const Session&);
  int escs_to_the_bar;  // Escs that close the submenus back to the main loop
};

void PrintTo(const NothingFound& c, std::ostream* out) {
  *out << c.name;
}

// Two megabytes of line ends: nothing a view could show, more than a look-up reads.
std::string empty_lines() {
  std::string out;
  for (int i = 0; i < (1 << 20); ++i) out += "\r\n";
  return out;
}

const std::vector<NothingFound>& cases() {
  static const std::vector<NothingFound> table = {
      {"teachers_of_a_subject_without_directory", nullptr, teachers_of("история"),
       "Нет каталога учителей предмета \"история\"", teachers_view_went_back, 1},
      {"teachers_of_a_subject_without_list", [](Session& s) { s.dir("Учителя/химия"); },
       teachers_of("химия"), "Нет списка учителей предмета \"химия\"", teachers_view_went_back, 1},
      {"teachers_of_no_subject", nullptr, teachers_of(""), "Не указан предмет",
       teachers_view_went_back, 1},
      {"teachers_of_a_list_that_is_a_directory",
       [](Session& s) { s.dir("Учителя/химия/учитель.txt"); }, teachers_of("химия"),
       "Не читается файл \"Учителя\\химия\\учитель.txt\"", teachers_view_went_back, 1},
      {"teachers_of_an_absurd_list",
       [](Session& s) { s.raw_file("Учителя/физика/учитель.txt", empty_lines()); },
       teachers_of("физика"), "Слишком велик список учителей предмета \"физика\"",
       teachers_view_went_back, 1},
      {"grades_in_a_missing_class", nullptr, grades_of("9Я", "физика", "Иванов"),
       "Нет класса \"9Я\"", grades_view_went_back, 2},
      {"grades_in_no_class", nullptr, grades_of("", "физика", "Иванов"), "Не указан класс",
       grades_view_went_back, 2},
      {"grades_in_a_missing_subject", nullptr, grades_of("5А", "химия", "Иванов"),
       "В классе \"5А\" нет предмета \"химия\"", grades_view_went_back, 2},
      {"grades_of_a_student_without_sheet", nullptr, grades_of("5А", "физика", "Петров"),
       "Ученик \"Петров\" не записан на предмет \"физика\"", grades_view_went_back, 2},
      {"grades_of_no_student", nullptr, grades_of("5А", "физика", ""), "Не указано имя ученика",
       grades_view_went_back, 2},
      {"grades_of_an_absurd_sheet",
       [](Session& s) { s.raw_file("5А/физика/Петров.txt", "x\r\n" + empty_lines()); },
       grades_of("5А", "физика", "Петров"), "Слишком велик лист \"Петров\" по предмету \"физика\"",
       grades_view_went_back, 2},
      {"class_list_of_a_missing_class", nullptr, class_list_of("9Я"), "Нет класса \"9Я\"",
       class_list_view_went_back, 2},
      {"class_list_of_a_class_without_list", [](Session& s) { s.dir("7В"); }, class_list_of("7В"),
       "Нет списка учеников класса \"7В\"", class_list_view_went_back, 2},
      {"class_list_too_long_to_show",
       [](Session& s) {
         std::string list;
         for (int i = 0; i <= 20000; ++i) list += "Ученик" + std::to_string(i) + "\r\n";
         s.file("5А/ученик.txt", list);
       },
       class_list_of("5А"), "Слишком длинный список учеников класса \"5А\"",
       class_list_view_went_back, 2},
  };
  return table;
}

class NothingFoundIsTold : public ::testing::TestWithParam<NothingFound> {};

TEST_P(NothingFoundIsTold, AndTheViewGoesOnAfterAKey) {
  const NothingFound& c = GetParam();
  Session s;
  school(s);
  if (c.spoil) c.spoil(s);
  const auto before = s.contents();

  s.run(c.keys);
  EXPECT_EQ(s.row(24).substr(0, std::string(c.message).size() + 1), std::string(" ") + c.message)
      << s.dump();
  EXPECT_EQ(s.attr(1, 24), kNoticeColours);
  EXPECT_EQ(s.attr(80, 24), kNoticeColours);

  const std::vector<Input> after = keys({c.keys, {"x"}});
  s.run(after);
  EXPECT_FALSE(s.ended()) << s.stop_message();
  c.went_back(s);

  // The menus go on: Esc at each navigation read back to the main loop, then "M" to
  // "(В)ыход" and out.
  std::vector<Input> out = after;
  for (int i = 0; i < c.escs_to_the_bar; ++i) out = keys({out, {Esc}});
  s.run(out);
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
  s.run(keys({out, {"M", Space, Space, Space, "x"}}));
  EXPECT_EQ(s.exit_code(), 0) << s.dump();
  EXPECT_EQ(s.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Views, NothingFoundIsTold, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classbook::testing
