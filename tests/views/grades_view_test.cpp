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

TEST_F(ClassOfThree, ANeighbourWithoutASheetKeepsTheGradesShownBefore) {
  s.file("5А/ученик.txt", "Алексеев\r\nБорисов\r\nВасильев\r\nГригорьев\r\n");
  EXPECT_EQ(after({Right}), "Оценки по физика ученика Григорьев |  Борисов4");
  EXPECT_EQ(after({Right, Right}), "Оценки по физика ученика Васильев |  Васильев3");
  EXPECT_EQ(after({Left, Left, Left, Left}), "Оценки по физика ученика Григорьев |  Васильев3");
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

// A subject or student without a sheet returns to the Student submenu, which writes
// "Список учеников" under the prompts and waits at its navigation read.
TEST_P(GradesViewMissingSheet, ReturnsToTheSubmenu) {
  Session s;
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5");
  const std::string student = GetParam().student;
  s.run(grades_of("5А", GetParam().subject, student));
  EXPECT_EQ(s.text(10, 5, 15), "Введите ученика") << s.dump();
  EXPECT_EQ(s.text(10, 6, static_cast<int>(student.size() / 2)), student);
  EXPECT_EQ(s.text(10, 7, 15), "Список учеников");
  EXPECT_EQ(s.attr(10, 7), kNormal);
  EXPECT_EQ(s.attr(10, 8), kHighOnBlack);
  EXPECT_FALSE(s.ended());
  // One Esc at the navigation read closes the Student submenu, a second the Open submenu.
  s.run(keys({grades_of("5А", GetParam().subject, student), {Esc, Esc}}));
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Views, GradesViewMissingSheet,
                         ::testing::Values(MissingSheet{"student", "физика", "Петров"},
                                           MissingSheet{"subject", "химия", "Иванов"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classbook::testing
