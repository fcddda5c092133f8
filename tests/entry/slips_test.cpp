// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Typing mistakes at registration and at a save: each is told in one line at the foot of the
// work area, nothing at all is written, and the program goes on as after the operation.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "roads.hpp"

namespace classbook::testing {
namespace {

// A school's tree: class 5А with Иванов in физика, and the physics teachers' list.
void school(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5");
  s.file("Учителя/физика/учитель.txt", "Ершов   ");
}

// Back to the main loop from the submenu the slip happened in, then out through «(В)ыход»:
// Left steps from the entry the submenu left current to "(В)ыход", Space opens the dialog.
std::vector<Input> leave_from_create() {
  return {Esc, Esc, Left, Space, Space, Space, "x"};
}
std::vector<Input> leave_from_edit() {
  return {Esc, Left, Left, Space, Space, Space, "x"};
}

std::vector<Input> save_form(const std::string& class_name, const std::string& student,
                             const std::string& subject) {
  return keys({fill_form(class_name, student, subject, "4"), save()});
}

// The keys up to the registration's last Enter, without closing the submenus.
std::vector<Input> register_student(const std::string& class_name, const std::string& student,
                                    const std::vector<std::string>& subjects) {
  std::vector<Input> out = keys({student_form(), line(class_name), line(student)});
  for (const auto& subject : subjects) out = keys({out, line(subject)});
  return keys({out, line("1")});
}
std::vector<Input> register_teacher(const std::string& teacher, const std::string& subject) {
  return keys({teacher_form(), line(teacher), line(subject)});
}

struct Slip {
  const char* name;
  std::function<void(Session&)> spoil;  // what the school's tree lacks, beyond what is typed
  std::vector<Input> keys;              // up to the notice
  const char* message;                  // row 24, from column 2
  bool in_edit;                         // the slip happened in the Edit submenu
  // What the tree needs for the same keys to succeed; none when the typing itself is wrong.
  std::function<void(Session&)> mend;
};

void PrintTo(const Slip& slip, std::ostream* out) {
  *out << slip.name;
}

const std::vector<Slip>& slips() {
  static const std::vector<Slip> table = {
      {"teacher_of_a_subject_without_directory", nullptr, register_teacher("Петров", "история"),
       "Нет каталога учителей предмета \"история\"", false,
       [](Session& s) { s.file("Учителя/история/учитель.txt", ""); }},
      {"teacher_of_a_subject_without_list",
       [](Session& s) { std::filesystem::remove(s.root() / u8"Учителя/физика/учитель.txt"); },
       register_teacher("Петров", "физика"), "Нет списка учителей предмета \"физика\"", false,
       [](Session& s) { s.file("Учителя/физика/учитель.txt", "Ершов   "); }},
      {"teacher_without_subject", nullptr, register_teacher("Петров", ""), "Не указан предмет",
       false, nullptr},
      {"teacher_without_name", nullptr, register_teacher("", "физика"), "Не указано имя учителя",
       false, nullptr},
      {"student_of_a_missing_class", nullptr, register_student("7В", "Петров", {"физика"}),
       "Нет класса \"7В\"", false, [](Session& s) { s.file("7В/ученик.txt", ""); }},
      // A Latin A that looks exactly like the Cyrillic one.
      {"student_of_a_class_with_a_latin_letter", nullptr,
       register_student("5A", "Петров", {"физика"}), "Нет класса \"5A\"", false,
       [](Session& s) { s.file("5A/ученик.txt", ""); }},
      {"student_of_a_class_without_list",
       [](Session& s) { std::filesystem::remove(s.root() / u8"5А/ученик.txt"); },
       register_student("5А", "Петров", {"химия"}), "Нет списка учеников класса \"5А\"", false,
       [](Session& s) { s.file("5А/ученик.txt", "Иванов\r\n"); }},
      {"student_without_class", nullptr, register_student("", "Петров", {"физика"}),
       "Не указан класс", false, nullptr},
      {"student_without_name", nullptr, register_student("5А", "", {"химия"}),
       "Не указано имя ученика", false, nullptr},
      {"student_named_dot_dot", nullptr, register_student("5А", "..", {"химия"}),
       "Недопустимое имя ученика \"..\"", false, nullptr},
      {"subject_named_dot_dot", nullptr, register_student("5А", "Петров", {"химия", ".."}),
       "Недопустимое название предмета \"..\"", false, nullptr},
      // Two students whose first 8 letters agree would share one sheet: refused, whether
      // the other has a sheet in the subject or not; the mend lists nobody with his sheet.
      {"student_sharing_the_sheet_of_another",
       [](Session& s) {
         s.file("5А/ученик.txt", "Иванов\r\nАлександров\r\n");
         s.file("5А/физика/Александ.txt", "Александров\r\n 5");
       },
       register_student("5А", "Александрова", {"физика"}),
       "Ученики \"Александрова\" и \"Александров\": первые 8 букв одинаковы", false,
       [](Session& s) {
         s.file("5А/ученик.txt", "Иванов\r\n");
         std::filesystem::remove(s.root() / u8"5А/физика/Александ.txt");
       }},
      {"student_sharing_the_sheet_of_another_without_one",
       [](Session& s) { s.file("5А/ученик.txt", "Иванов\r\nАлександров\r\n"); },
       register_student("5А", "александрова", {"химия"}),
       "Ученики \"александрова\" и \"Александров\": первые 8 букв одинаковы", false,
       [](Session& s) { s.file("5А/ученик.txt", "Иванов\r\n"); }},
      // A class list beyond any school's size is refused before it is read whole.
      {"student_of_a_class_with_an_absurd_list",
       [](Session& s) {
         std::string names;
         for (int i = 0; i < 20001; ++i) names += "x" + std::to_string(i) + "\r\n";
         s.file("5А/ученик.txt", names);
       },
       register_student("5А", "Петров", {"физика"}),
       "Слишком длинный список учеников класса \"5А\"", false,
       [](Session& s) { s.file("5А/ученик.txt", "Иванов\r\n"); }},
      {"save_for_a_misspelt_student", nullptr, save_form("5А", "Иваноф", "физика"),
       "Ученик \"Иваноф\" не записан на предмет \"физика\"", true,
       [](Session& s) { s.file("5А/физика/Иваноф.txt", "Иваноф\r\n"); }},
      {"save_for_a_misspelt_subject", nullptr, save_form("5А", "Иванов", "физикa"),
       "В классе \"5А\" нет предмета \"физикa\"", true,
       [](Session& s) { s.file("5А/физикa/Иванов.txt", "Иванов\r\n"); }},
      {"save_in_a_missing_class", nullptr, save_form("7В", "Иванов", "физика"), "Нет класса \"7В\"",
       true, [](Session& s) { s.file("7В/физика/Иванов.txt", ""); }},
      {"save_without_subject", nullptr, save_form("5А", "Иванов", ""), "Не указан предмет", true,
       nullptr},
      {"save_before_the_form_was_filled", nullptr, keys({edit_menu(), save()}), "Не указан класс",
       true, nullptr},
      // Down twice to "Удалить изменения", Space; Up to "Сохранить изменения", Space.
      {"save_after_clearing", nullptr,
       keys({fill_form("5А", "Иванов", "физика", "5"), {Down, Down, Space, Up, Space}}),
       "Не указан класс", true, nullptr},
      {"save_with_a_long_misspelt_name", nullptr,
       save_form("5А", "Иванов-Петров-Водкин-Сидоров", "физика"),
       "Ученик \"Иванов-Петров-Во..\" не записан на предмет \"физика\"", true,
       [](Session& s) { s.file("5А/физика/Иванов-П.txt", ""); }},
  };
  return table;
}

class Slips : public ::testing::TestWithParam<Slip> {};

TEST_P(Slips, AreToldWriteNothingAndTheProgramGoesOn) {
  const Slip& slip = GetParam();
  Session s;
  school(s);
  if (slip.spoil) slip.spoil(s);
  const auto before = s.contents();

  s.run(slip.keys);
  EXPECT_EQ(s.row(24).substr(0, std::string(slip.message).size() + 1),
            std::string(" ") + slip.message)
      << s.dump();
  EXPECT_EQ(s.attr(1, 24), 0x4F) << "white on red";
  EXPECT_EQ(s.attr(80, 24), 0x4F);
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.contents(), before);

  // A key takes the notice away; the submenu goes on as after the operation's normal end.
  const std::vector<Input> after = keys({slip.keys, {"x"}});
  s.run(after);
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.contents(), before);
  if (slip.mend) {
    const console::Screen told = s.screen();
    Session sound;
    school(sound);
    if (slip.spoil) slip.spoil(sound);
    slip.mend(sound);
    // The same keys without the notice's key: the screen the operation leaves on success.
    sound.run(slip.keys);
    ASSERT_FALSE(sound.ended()) << sound.stop_message();
    for (int y = 1; y <= console::Screen::kHeight; ++y)
      for (int x = 1; x <= console::Screen::kWidth; ++x)
        ASSERT_EQ(told.cell(x, y), sound.screen().cell(x, y)) << "cell " << x << "," << y << "\n"
                                                              << s.dump() << sound.dump();
  }

  s.run(keys({after, slip.in_edit ? leave_from_edit() : leave_from_create()}));
  EXPECT_EQ(s.exit_code(), 0) << s.dump();
  EXPECT_EQ(s.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Entry, Slips, ::testing::ValuesIn(slips()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlipNotice, AnArrowTakesTheNoticeAwayAndMovesNothing) {
  Session s;
  school(s);
  // Down at the notice: had its scan code reached the Create submenu, "Учителя" would no
  // longer be current; Space then registers a teacher on the next pass.
  s.run(keys(
      {register_teacher("Петров", "история"), {Down, Space}, line("Сидоров"), line("физика")}));
  EXPECT_EQ(s.read("Учителя/физика/учитель.txt"), "Ершов   Сидоров   ") << s.dump();
}

TEST(SlipNotice, AMisspeltFieldIsCorrectedAndSavedInTheSameRun) {
  Session s;
  school(s);
  s.run(keys({save_form("5А", "Иваноф", "физика"),
              {"x"},
              {Up, Space, Space},
              line("5А"),
              line("Иванов"),
              line("физика"),
              line("3"),
              save()}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n 5 3");
  EXPECT_FALSE(s.exists("5А/физика/Иваноф.txt"));
}

}  // namespace
}  // namespace classbook::testing
