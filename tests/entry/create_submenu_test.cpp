// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Create submenu: registering teachers and students in the data tree.
#include <gtest/gtest.h>

#include "roads.hpp"

namespace classbook::testing {
namespace {

using Listing = std::vector<std::string>;

// A class directory with its empty class list, as the reset utility leaves it.
void prepare_class(Session& s, const std::string& class_name) {
  s.file(class_name + "/ученик.txt", "");
}

TEST(AddTeacher, AppendsTheNameAndThreeBlanksToTheSubjectsList) {
  Session s;
  s.file("Учителя/физика/учитель.txt", "");
  s.run(add_teacher("Петров", "физика"));
  EXPECT_EQ(s.read("Учителя/физика/учитель.txt"), "Петров   ");
  s.run(add_teacher("Сидоров", "физика"));
  EXPECT_EQ(s.read("Учителя/физика/учитель.txt"), "Петров   Сидоров   ");
  EXPECT_FALSE(s.ended());
}

TEST(AddTeacher, UsesTheSubjectsFirstSevenCharacters) {
  Session s;
  s.file("Учителя/математ/учитель.txt", "");
  s.run(add_teacher("Петров", "математический анализ"));
  EXPECT_EQ(s.read("Учителя/математ/учитель.txt"), "Петров   ");
}

TEST(AddTeacher, PromptWindowTurnsGreyAndTheSubmenuGoesOn) {
  Session s;
  s.file("Учителя/физика/учитель.txt", "");
  s.run(keys({teacher_form(), {Input("Петров")}}));
  EXPECT_EQ(s.text(15, 4, 16), "Введите имя учит");
  EXPECT_EQ(s.text(15, 5, 16), "еля:            ");
  EXPECT_EQ(s.text(15, 6, 16), "Петров          ");
  // Back in the submenu, the pass goes on with "Ученика" at the window's top-left.
  s.run(keys({teacher_form(), line("Петров"), line("физика")}));
  EXPECT_EQ(s.attr(15, 4), kGreyHigh);
  EXPECT_EQ(s.text(20, 5, 7), "Ученика");
  EXPECT_EQ(s.attr(20, 5), kNormal);
  EXPECT_EQ(s.attr(20, 6), kGreyHigh);
}

TEST(AddStudent, MakesSubjectDirectoriesSheetsAndTheClassListLine) {
  Session s;
  prepare_class(s, "5А");
  s.run(add_student("5А", "Иванов", {"физика", "математика"}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  // A name of more than 8 characters reaches the file system cut to 8.
  EXPECT_EQ(s.listing(), (Listing{"5А", "5А/математи", "5А/математи/Иванов.txt", "5А/ученик.txt",
                                  "5А/физика", "5А/физика/Иванов.txt"}));
  EXPECT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n");
  EXPECT_EQ(s.read("5А/математи/Иванов.txt"), "Иванов\r\n");
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\n");
}

TEST(AddStudent, RegisteringAgainAddsASubjectAndKeepsGradesAndOneLine) {
  Session s;
  prepare_class(s, "5А");
  s.run(add_student("5А", "Иванов", {"физика"}));
  s.run(keys({fill_form("5А", "Иванов", "физика", "5 4"), save()}));
  ASSERT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n 5 4");

  s.run(add_student("5А", "Иванов", {"физика", "химия"}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n 5 4");
  EXPECT_EQ(s.read("5А/химия/Иванов.txt"), "Иванов\r\n");
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\n");

  // Another student still joins the list.
  s.run(add_student("5А", "Петров", {"химия"}));
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\nПетров\r\n");
}

TEST(AddStudent, TheTerminatorIsNoSubject) {
  Session s;
  prepare_class(s, "5А");
  // A user's own empty directory "1" and file in the class are left alone.
  s.dir("5А/1");
  s.file("5А/1.txt", "заметки");
  s.run(add_student("5А", "Иванов", {}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.listing(), (Listing{"5А", "5А/1", "5А/1.txt", "5А/ученик.txt"}));
  EXPECT_EQ(s.read("5А/1.txt"), "заметки");
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\n");
}

TEST(AddStudent, OneFollowedByABlankIsASubject) {
  Session s;
  prepare_class(s, "5А");
  s.run(add_student("5А", "Иванов", {"1 ", "физика"}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.read("5А/1/Иванов.txt"), "Иванов\r\n");
  EXPECT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n");
}

TEST(AddStudent, EverySubjectIsRegisteredHoweverMany) {
  Session s;
  prepare_class(s, "5А");
  std::vector<std::string> subjects;
  for (int i = 1; i <= 30; ++i) subjects.push_back("п" + std::to_string(i));
  s.run(add_student("5А", "Иванов", subjects));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  for (const auto& subject : subjects)
    EXPECT_EQ(s.read("5А/" + subject + "/Иванов.txt"), "Иванов\r\n") << subject;
}

TEST(AddStudent, AnEmptySubjectIsLeftOutAndTheRestRegistered) {
  Session s;
  prepare_class(s, "5А");
  s.run(add_student("5А", "Иванов", {"физика", "", "  ", "химия"}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.listing(), (Listing{"5А", "5А/ученик.txt", "5А/физика", "5А/физика/Иванов.txt",
                                  "5А/химия", "5А/химия/Иванов.txt"}));
}

// Spellings that name one sheet give one class-list line: letter case, trailing blanks and
// characters past the eighth do not count, in the class's name either.
TEST(AddStudent, SpellingsOfOneSheetGiveOneClassListLine) {
  Session s;
  prepare_class(s, "5А");
  for (const auto& [class_name, student] :
       std::vector<std::pair<std::string, std::string>>{{"5А", "Иванов"},
                                                        {"5а", "иванов"},
                                                        {"5А", "Иванов "},
                                                        {"5А", "Александров"},
                                                        {"5А", "Александр"}}) {
    s.run(add_student(class_name, student, {"физика"}));
    EXPECT_FALSE(s.ended()) << s.stop_message();
  }
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\nАлександров\r\n");
  EXPECT_EQ(s.listing(), (Listing{"5А", "5А/ученик.txt", "5А/физика", "5А/физика/Александ.txt",
                                  "5А/физика/Иванов.txt"}));
}

TEST(AddStudent, AClassListWithoutItsLastLineEndGetsItFirst) {
  Session s;
  s.file("5А/ученик.txt", "Петров\r\nКузнецов");
  s.run(add_student("5А", "Смирнов", {"физика"}));
  EXPECT_EQ(s.read("5А/ученик.txt"), "Петров\r\nКузнецов\r\nСмирнов\r\n");
  // A list that ends in blanks past its last line end, or with a lone LF, as edited on Linux.
  s.file("5А/ученик.txt", "Петров\n  ");
  s.run(add_student("5А", "Смирнов", {"физика"}));
  EXPECT_EQ(s.read("5А/ученик.txt"), "Петров\n  \r\nСмирнов\r\n");
  s.file("5А/ученик.txt", "Петров\n");
  s.run(add_student("5А", "Смирнов", {"физика"}));
  EXPECT_EQ(s.read("5А/ученик.txt"), "Петров\nСмирнов\r\n");
  // The Ctrl-Z that ends a DOS file goes, and the line before it is ended.
  s.file("5А/ученик.txt", "Петров\r\nКузнецов\x1a");
  s.run(add_student("5А", "Смирнов", {"физика"}));
  EXPECT_EQ(s.read("5А/ученик.txt"), "Петров\r\nКузнецов\r\nСмирнов\r\n");
}

TEST(AddStudent, PromptsAndWhatTheSubmenuShowsAfterwards) {
  Session s;
  prepare_class(s, "5А");
  // Class and student are asked one under the other, without clearing; the wrapped
  // second prompt scrolls the first one out of the four-row window.
  s.run(keys({student_form(), line("5А"), {Input("Иванов")}}));
  EXPECT_EQ(s.text(15, 4, 16), "5А              ");
  EXPECT_EQ(s.text(15, 5, 16), "Введите имя учен");
  EXPECT_EQ(s.text(15, 6, 16), "ика             ");
  EXPECT_EQ(s.text(15, 7, 16), "Иванов          ");

  s.run(keys({student_form(), line("5А"), line("Иванов"), {Input("физ")}}));
  EXPECT_EQ(s.text(15, 4, 16), "Введите предметы");
  EXPECT_EQ(s.text(15, 5, 16), " физ            ");

  // Back in the submenu only "Учителя" shows until the next key, still in the highlight
  // the prompts were written in.
  s.run(keys({student_form(), line("5А"), line("Иванов"), line("1")}));
  EXPECT_EQ(s.text(20, 5, 11), "Учителя    ");
  EXPECT_EQ(s.attr(20, 5), kHigh);
  EXPECT_EQ(s.attr(20, 6), kGreyHigh);
  EXPECT_EQ(s.attr(15, 4), kGreyHigh);
}

}  // namespace
}  // namespace classbook::testing
