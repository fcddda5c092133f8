// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <string>

#include "roads.hpp"

namespace classbook::testing {
namespace {

struct SubjectCase {
  const char* name;
  const char* subject;
  const char* header;
};

class TeachersOfMath : public ::testing::TestWithParam<SubjectCase> {};

// Subjects sharing their first 7 characters share one teacher list.
TEST_P(TeachersOfMath, ShowTheSubjectAndItsTeacherList) {
  Session s;
  s.file("Учителя/математ/учитель.txt", "Петров   Сидоров   ");
  s.run(teachers_of(GetParam().subject));
  EXPECT_EQ(s.row(2), GetParam().header) << s.dump();
  EXPECT_EQ(s.text(1, 3, 20), " Петров   Сидоров   ");
  EXPECT_EQ(s.row(4), "");
  // White on the light-grey work area, rows 2-24; the bottom row is the Open submenu's.
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  EXPECT_EQ(s.attr(80, 24), kGreyHigh);
  EXPECT_EQ(s.attr(1, 25), kGreyHigh);
  EXPECT_FALSE(s.ended());
}

INSTANTIATE_TEST_SUITE_P(Views, TeachersOfMath,
                         ::testing::Values(SubjectCase{"whole_prefix", "математика",
                                                       "Учителя преподающие математика"},
                                           SubjectCase{"longer_subject", "математический",
                                                       "Учителя преподающие математический"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TeachersView, OnlyEverySecondKeyCounts) {
  Session s;
  s.file("Учителя/физика/учитель.txt", "Ершов   ");
  // Esc as the first key of a pair is discarded, and so is "x" as the second.
  s.run(keys({teachers_of("физика"), {Esc, "x"}}));
  EXPECT_EQ(s.row(2), "Учителя преподающие физика");
  // Esc as the second key leaves: rows 2-24 are cleared light grey and "Ученика" is
  // written at the Open submenu's top-left, which waits at its navigation read.
  s.run(keys({teachers_of("физика"), {Esc, "x", "x", Esc}}));
  EXPECT_EQ(s.row(2), "") << s.dump();
  EXPECT_EQ(s.row(5), std::string(9, ' ') + "Ученика");
  EXPECT_EQ(s.attr(10, 5), kNormal);
  EXPECT_EQ(s.attr(10, 6), kGreyHigh);
  EXPECT_EQ(s.attr(1, 2), kGreyHigh);
  // One Esc there closes the Open submenu and the bottom bar goes on at the top-left.
  s.run(keys({teachers_of("физика"), {Esc, Esc, Esc}}));
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
}

TEST(TeachersView, ThePromptRepeatsBelowUntilEscConfirmsTheSubject) {
  Session s;
  s.file("Учителя/физика/учитель.txt", "Ершов   ");
  s.run(keys({open_from_bottom_bar(), {Space, "химия", Enter, "x", "физика", Enter}}));
  EXPECT_EQ(s.text(10, 5, 15), "Введите предмет");
  EXPECT_EQ(s.text(10, 6, 5), "химия");
  EXPECT_EQ(s.text(10, 7, 15), "Введите предмет");
  EXPECT_EQ(s.text(10, 8, 6), "физика");
  EXPECT_EQ(s.attr(10, 5), kHigh);
  EXPECT_EQ(s.attr(50, 20), kHigh);
  EXPECT_EQ(s.attr(51, 20), kGreyHigh);
  // The subject is the one typed last.
  s.run(keys({open_from_bottom_bar(), {Space, "химия", Enter, "x", "физика", Enter, Esc}}));
  EXPECT_EQ(s.row(2), "Учителя преподающие физика");
  EXPECT_EQ(s.row(3), " Ершов");
}

TEST(TeachersView, ASubjectWithoutTeacherDirectoryIsToldAndLeavesTheWorkAreaBlack) {
  Session s;
  s.dir("Учителя");
  // The notice first; a key takes it away.
  s.run(keys({teachers_of("астрономия"), {"x"}}));
  // Rows 2-24 cleared black; "Ученика" at column 10 of row 5.
  EXPECT_EQ(s.row(5), std::string(9, ' ') + "Ученика") << s.dump();
  EXPECT_EQ(s.attr(10, 5), kNormal);
  for (int y = 2; y <= 24; ++y) {
    if (y != 5) {
      EXPECT_EQ(s.row(y), "") << "row " << y;
    }
    EXPECT_EQ(s.attr(1, y), kHigh) << "row " << y;
    EXPECT_EQ(s.attr(80, y), kHigh) << "row " << y;
  }
  EXPECT_EQ(s.attr(1, 25), kGreyHigh);
  EXPECT_FALSE(s.ended());
  // The pass waits at its navigation read: one Esc closes the Open submenu.
  s.run(keys({teachers_of("астрономия"), {"x", Esc}}));
  EXPECT_EQ(s.row(2), "(В)ыход") << s.dump();
}

}  // namespace
}  // namespace classbook::testing
