// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <string>

#include "roads.hpp"

namespace classbook::testing {
namespace {

TEST(GradesView, ShowsTheSheetGathered) {
  Session s;
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5 4 3");
  s.run(grades_of("5А", "физика", "Иванов"));
  EXPECT_EQ(s.row(2), "") << s.dump();
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Иванов");
  EXPECT_EQ(s.row(4), " Иванов5 4 3");
  EXPECT_EQ(s.row(5), "");
  // White on light grey over rows 3-24; the Student submenu's black window is gone.
  EXPECT_EQ(s.attr(1, 3), kGreyHigh);
  EXPECT_EQ(s.attr(80, 24), kGreyHigh);
  EXPECT_EQ(s.attr(10, 5), kGreyHigh);
  EXPECT_FALSE(s.ended());
}

// Names whose sheet path the file system shortens: a dot in the name (the part after it
// keeps 3 characters), more than 8 characters, and a path longer than 79 characters, which
// loses its end. Saving and looking up go through the same path, so each finds the sheet.
struct ShortenedCase {
  const char* name;
  const char* subject;
  const char* student;
};

void PrintTo(const ShortenedCase& c, std::ostream* out) {
  *out << c.name;
}

class GradesViewOfShortenedPaths : public ::testing::TestWithParam<ShortenedCase> {};

TEST_P(GradesViewOfShortenedPaths, FindsTheSheetTheRegistrationMade) {
  Session s;
  s.file("5А/ученик.txt", "");
  const std::string subject = GetParam().subject, student = GetParam().student;
  const std::vector<Input> register_him = {"M",     Space, Down,    Space, Down, Space, "5А", Enter,
                                           student, Enter, subject, Enter, "1",  Enter, Esc,  Esc};
  const std::vector<Input> save_for_him = {"M",   "M",   Space,   Space, Space,
                                           "5А",  Enter, student, Enter, subject,
                                           Enter, "5 4", Enter,   Down,  Space};
  s.run(register_him);
  s.run(save_for_him);
  ASSERT_FALSE(s.ended()) << s.stop_message();
  s.run(keys({grades_of("5А", subject, student), {Left}}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  // The header and the gathered sheet wrap over the rows of the view.
  std::string shown;
  for (int y = 3; y <= 6; ++y) shown += s.text(1, y, 80);
  EXPECT_EQ(shown.rfind("Оценки по " + subject + " ученика " + student, 0), 0u) << s.dump();
  EXPECT_NE(shown.find(" " + student + "5 4"), std::string::npos) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Views, GradesViewOfShortenedPaths,
    ::testing::Values(ShortenedCase{"initial_with_a_dot", "физика", "Иванова А."},
                      ShortenedCase{"latin_with_an_extension", "физика", "Ivanov.abc"},
                      ShortenedCase{"long_path", "физика",
                                    "Иванов-Петров-Водкин-Сидоров-Кузнецов-Смирнов-Попов-"
                                    "Васильев-Соколов"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradesView, ALongNameIsReadThroughItsShortSheetName) {
  Session s;
  s.file("5А/ученик.txt", "Александров\r\n");
  // The host holds the name as the file system keeps it: 8 characters.
  s.file("5А/физика/Александ.txt", "Александров\r\n 5");
  s.run(grades_of("5А", "физика", "Александров"));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Александров") << s.dump();
  EXPECT_EQ(s.row(4), " Александров5");
}

// A class of three, each with a sheet of his own grades.
class ClassOfThree : public ::testing::Test {
 protected:
  void SetUp() override {
    s.file("5А/ученик.txt", "Алексеев\r\nБорисов\r\nВасильев\r\n");
    s.file("5А/физика/Алексеев.txt", "Алексеев\r\n 5");
    s.file("5А/физика/Борисов.txt", "Борисов\r\n 4");
    s.file("5А/физика/Васильев.txt", "Васильев\r\n 3");
  }
  // The header and the grades after the given keys in the grades view of Борисов.
  std::string after(const std::vector<Input>& moves) {
    s.run(keys({grades_of("5А", "физика", "Борисов"), moves}));
    return s.row(3) + " | " + s.row(4);
  }
  Session s;
};

TEST_F(ClassOfThree, LeftStepsForwardFromTheFirstStudentAndWraps) {
  EXPECT_EQ(after({}), "Оценки по физика ученика Борисов |  Борисов4");
  // The first Left shows the first student, whichever was asked for.
  EXPECT_EQ(after({Left}), "Оценки по физика ученика Алексеев |  Алексеев5");
  EXPECT_EQ(after({Left, Left}), "Оценки по физика ученика Борисов |  Борисов4");
  EXPECT_EQ(after({Left, Left, Left}), "Оценки по физика ученика Васильев |  Васильев3");
  EXPECT_EQ(after({Left, Left, Left, Left}), "Оценки по физика ученика Алексеев |  Алексеев5");
  // The letter "K" is Left's scan code.
  EXPECT_EQ(after({"K", "K"}), "Оценки по физика ученика Борисов |  Борисов4");
}

TEST_F(ClassOfThree, RightStepsBackFromTheLastStudentAndWraps) {
  // From the start the first Right shows the last student.
  EXPECT_EQ(after({Right}), "Оценки по физика ученика Васильев |  Васильев3");
  EXPECT_EQ(after({Right, Right}), "Оценки по физика ученика Борисов |  Борисов4");
  EXPECT_EQ(after({Right, Right, Right}), "Оценки по физика ученика Алексеев |  Алексеев5");
  EXPECT_EQ(after({Right, Right, Right, Right}), "Оценки по физика ученика Васильев |  Васильев3");
  EXPECT_EQ(after({Left, Right}), "Оценки по физика ученика Васильев |  Васильев3");
}

TEST_F(ClassOfThree, ANeighbourWithoutASheetIsShownWithHisNameAndNoGrades) {
  s.file("5А/ученик.txt", "Алексеев\r\nБорисов\r\nВасильев\r\nГригорьев\r\n");
  EXPECT_EQ(after({Right}), "Оценки по физика ученика Григорьев | ");
  EXPECT_EQ(after({Right, Right}), "Оценки по физика ученика Васильев |  Васильев3");
  EXPECT_EQ(after({Left, Left, Left, Left}), "Оценки по физика ученика Григорьев | ");
  EXPECT_EQ(after({Left, Left, Left, Left, Left}),
            "Оценки по физика ученика Алексеев |  Алексеев5");
}

TEST_F(ClassOfThree, EscReturnsToTheStudentSubmenu) {
  after({Left, Esc});
  // The pass goes on in the view's window: "Список учеников" right after the grades.
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Алексеев") << s.dump();
  EXPECT_EQ(s.row(4), " Алексеев5Список учеников");
  EXPECT_EQ(s.attr(11, 4), kNormal);
  // "H" at the navigation read moves to "Список учеников", and a Space there opens the list.
  after({Left, Esc, "H", Space});
  EXPECT_EQ(s.row(2), "5А класс") << s.dump();
  EXPECT_EQ(s.row(3), "Алексеев");
}

TEST(GradesView, WithoutAClassListShowsTheGradesAndDoesNotStep) {
  Session s;
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5 4 3");
  s.run(keys({grades_of("5А", "физика", "Иванов"), {Left, Right, "K"}}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Иванов") << s.dump();
  EXPECT_EQ(s.row(4), " Иванов5 4 3");
}

// Records that are there but can't be shown are told over the view, which goes on: a class
// list too long to step through (the view then steps nowhere), and a neighbour's sheet that
// is no file to read (he is shown with no grades).
TEST(GradesView, WhatCantBeShownIsToldOverTheView) {
  Session s;
  std::string list;
  for (int i = 0; i <= 20000; ++i) list += "Ученик" + std::to_string(i) + "\r\n";
  s.file("5А/ученик.txt", list);
  s.file("5А/физика/Ученик0.txt", "Ученик0\r\n 5");
  s.run(grades_of("5А", "физика", "Ученик0"));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Ученик0") << s.dump();
  EXPECT_EQ(s.row(24).rfind(" Слишком длинный список учеников класса \"5А\"", 0), 0u);
  s.run(keys({grades_of("5А", "физика", "Ученик0"), {"x", Left}}));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Ученик0") << s.dump();
  EXPECT_EQ(s.row(4), " Ученик05");
  EXPECT_EQ(s.row(24), "");

  s.file("5А/ученик.txt", "Ученик0\r\nУченик1\r\n");
  s.dir("5А/физика/Ученик1.txt");
  s.run(keys({grades_of("5А", "физика", "Ученик0"), {Right}}));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Ученик1") << s.dump();
  EXPECT_EQ(s.row(4), "");
  EXPECT_EQ(s.row(24).rfind(" Не читается файл \"5А\\физика\\Ученик1.txt\"", 0), 0u);
  s.run(keys({grades_of("5А", "физика", "Ученик0"), {Right, "x", Right}}));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Ученик0") << s.dump();
  EXPECT_EQ(s.row(24), "");
}

TEST(GradesView, ClassOfMoreThanFortyIsSteppedThroughToItsEnd) {
  Session s;
  std::string list;
  for (int i = 1; i <= 45; ++i) list += "Ученик" + std::to_string(i) + "\r\n";
  s.file("5А/ученик.txt", list);
  s.file("5А/физика/Ученик1.txt", "Ученик1\r\n 5");
  s.file("5А/физика/Ученик45.txt", "Ученик45\r\n 2");
  s.run(keys({grades_of("5А", "физика", "Ученик1"), {Right}}));
  EXPECT_EQ(s.row(3), "Оценки по физика ученика Ученик45") << s.dump();
  EXPECT_EQ(s.row(4), " Ученик452");
}

struct MissingSheet {
  const char* name;
  const char* subject;
  const char* student;
};

class GradesViewMissingSheet : public ::testing::TestWithParam<MissingSheet> {};

// A subject or student without a sheet is told in the notice; after a key the view returns
// to the Student submenu, which writes "Список учеников" under the prompts and waits at its
// navigation read.
TEST_P(GradesViewMissingSheet, ReturnsToTheSubmenu) {
  Session s;
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5");
  const std::string student = GetParam().student;
  s.run(keys({grades_of("5А", GetParam().subject, student), {"x"}}));
  EXPECT_EQ(s.text(10, 5, 15), "Введите ученика") << s.dump();
  EXPECT_EQ(s.text(10, 6, static_cast<int>(student.size() / 2)), student);
  EXPECT_EQ(s.text(10, 7, 15), "Список учеников");
  EXPECT_EQ(s.attr(10, 7), kNormal);
  EXPECT_EQ(s.attr(10, 8), kHigh);
  EXPECT_FALSE(s.ended());
  // One Esc at the navigation read closes the Student submenu, a second the Open submenu.
  s.run(keys({grades_of("5А", GetParam().subject, student), {"x", Esc, Esc}}));
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Views, GradesViewMissingSheet,
                         ::testing::Values(MissingSheet{"student", "физика", "Петров"},
                                           MissingSheet{"subject", "химия", "Иванов"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classbook::testing
