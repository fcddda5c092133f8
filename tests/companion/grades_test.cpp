// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Grades read off a sheet, the means and their rounding, and Russian alphabetical order.
#include <gtest/gtest.h>

#include <cstdio>

#include "companion/core.hpp"
#include "companion/school.hpp"
#include "register/register.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

using companion::parse_sheet;

// One sheet and what must be read off it. marks and others are listed in sheet order, and mean has
// no value when the sheet holds no mark, which is different from a mean of 0.
struct SheetCase {
  const char* name;
  std::string bytes;  // the sheet's bytes in UTF-8, as the register reads them
  std::vector<int> marks;
  std::vector<std::string> others;  // UTF-8
  std::optional<double> mean;
};

// The sheet's lines as the register reads them from the file.
std::vector<std::string> register_lines(const std::string& utf8_bytes) {
  // The bytes go through a real file in CP866, so line ends and a Ctrl-Z are handled by the
  // register's own reader and not imitated here. The sheet is asked for as "s" and stored as
  // s.txt.
  TempTree t;
  t.dir("5А/физика");
  t.file("5А/физика/s.txt", cp(utf8_bytes));
  return reg::read_sheet(t.tree(), cp("5А"), cp("физика"), "s").value();
}

class SheetGrades : public ::testing::TestWithParam<SheetCase> {};

// Each case is read twice, once from the register's lines and once from the raw bytes; the first
// reading is held against the table, the second against the first.
TEST_P(SheetGrades, MarksAreWholeNumbersAndEverythingElseIsCountedApart) {
  const SheetCase& c = GetParam();
  const companion::Sheet s = parse_sheet(register_lines(c.bytes));
  std::vector<int> marks;
  std::vector<std::string> others;
  for (const auto& t : s.tokens) {
    if (t.is_mark)
      marks.push_back(t.value);
    else
      others.push_back(cp866::to_utf8(t.text));
  }
  EXPECT_EQ(marks, c.marks);
  EXPECT_EQ(others, c.others);
  // The sheet's own counters must agree with its token list, since a caller may use either.
  EXPECT_EQ(s.marks, static_cast<int>(c.marks.size()));
  EXPECT_EQ(s.others, static_cast<int>(c.others.size()));
  // Exact comparison works because the table's means, such as 4.5 and 3.5, have exact binary
  // forms. A mean like 13/3 added to the table would need a tolerance.
  EXPECT_EQ(s.mean(), c.mean);
  // The companion reads the bytes itself, without the register's lines, and finds the same.
  const companion::Sheet direct = companion::sheet_of(cp(c.bytes));
  EXPECT_EQ(direct.name_line, s.name_line);
  // Stops the test on a mismatch, as the loop below indexes both lists by the size of one.
  ASSERT_EQ(direct.tokens.size(), s.tokens.size());
  for (std::size_t i = 0; i < s.tokens.size(); ++i) {
    EXPECT_EQ(direct.tokens[i].text, s.tokens[i].text);
    EXPECT_EQ(direct.tokens[i].is_mark, s.tokens[i].is_mark);
    EXPECT_EQ(direct.tokens[i].value, s.tokens[i].value);
  }
  EXPECT_EQ(direct.mean(), s.mean());
}

// A token counts as a mark only if it is digits throughout: "05" gives 5, while "+5", "-3" and
// "5,4" go to the others. In CtrlZEndsTheSheet the 2 stands after the 0x1A, so the mean is (5 + 4)
// / 2 = 4.5.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetGrades,
    ::testing::Values(
        SheetCase{"WholeNumbers", "Иванов\r\n 5 4 3", {5, 4, 3}, {}, 4.0},
        SheetCase{
            "TokensKeptOutOfTheMean", "Иванов\r\n 5 н зач 4+ 4", {5, 4}, {"н", "зач", "4+"}, 4.5},
        SheetCase{"OnlyTheNameLine", "Иванов\r\n", {}, {}, std::nullopt},
        SheetCase{"EmptyFile", "", {}, {}, std::nullopt},
        SheetCase{"NameLineDigitsAreNoGrades", "Иванов 2\r\n 5", {5}, {}, 5.0},
        SheetCase{"OnlyAbsences", "Иванов\r\n н н", {}, {"н", "н"}, std::nullopt},
        SheetCase{"EmptyLinesBetween", "Иванов\r\n\r\n\r\n 5 4", {5, 4}, {}, 4.5},
        SheetCase{"LinesJoinedAcrossCrLf", "Иванов\r\n 5 4\r\n 3", {5, 4, 3}, {}, 4.0},
        SheetCase{"LoneLfAndTabs", "Иванов\n\t5\t2 ", {5, 2}, {}, 3.5},
        SheetCase{
            "SignsAndCommasAreNoMarks", "Иванов\r\n -3 5,4 +5 05", {5}, {"-3", "5,4", "+5"}, 5.0},
        SheetCase{"CtrlZEndsTheSheet", "Иванов\r\n 5 4\x1a 2", {5, 4}, {}, 4.5}),
    [](const auto& info) { return std::string(info.param.name); });

// 4.125 is exact in binary, a true tie that rounding half to even would show as 4,12. 4.005 and
// 4.995 have no exact binary form, yet must still round up as the decimals they are written as.
TEST(Means, RoundToHundredthsHalfUp) {
  struct {
    double mean;
    const char* shown;
  } cases[] = {{4.125, "4,13"},    {4.124, "4,12"}, {4.005, "4,01"}, {2.0 / 3, "0,67"},
               {13.0 / 3, "4,33"}, {4.995, "5,00"}, {5, "5,00"},     {3.5, "3,50"}};
  for (const auto& c : cases) EXPECT_EQ(companion::mean_text(c.mean, ','), c.shown) << c.mean;
  EXPECT_EQ(companion::mean_text(4.125, '.'), "4.13");
}

TEST(Means, ShownAsTheRoundedMeanPrintedToTwoDecimals) {
  // Every mean of up to 60 marks of 0 to 5, and means of marks far beyond any school's.
  auto printed = [](double mean) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", companion::round_mean(mean));
    return std::string(text);
  };
  for (int count = 1; count <= 60; ++count)
    for (int sum = 0; sum <= 5 * count; ++sum) {
      const double mean = static_cast<double>(sum) / count;
      ASSERT_EQ(companion::mean_text(mean, '.'), printed(mean)) << sum << "/" << count;
    }
  // These sit on both sides of the first half hundredth, carry into a new digit (99.995), and give
  // counts of hundredths too large for 32 bits.
  for (const double mean : {0.0, 0.004999, 0.005, 99.995, 123456789.0, 999999999.0 / 7, 1e13 / 3})
    EXPECT_EQ(companion::mean_text(mean, '.'), printed(mean)) << mean;
}

// Pooling the marks would give other numbers: x's marks 5 4 4 3 average 4.0, but his mean is
// (4.333 + 3) / 2 = 3.667.
TEST(Means, StudentAndClassMeansAreMeansOfTheUnroundedMeans) {
  companion::ClassReport r;
  r.subjects = {"a", "b"};
  auto cell = [](std::vector<std::string> lines) {
    return companion::Cell{true, parse_sheet(lines)};
  };
  // a: 5 4 4 (4,333...), b: 3: his mean is the mean of his two subject means.
  r.rows.push_back({"x", {cell({"x", "5 4 4"}), cell({"x", "3"})}, {}});
  // a: no marks, b: no sheet: no mean at all, and he counts in no class mean.
  r.rows.push_back({"y", {cell({"y", "н"}), companion::Cell{}}, {}});
  r.rows.push_back({"z", {cell({"z", "4 5"}), cell({"z", "5 5 4"})}, {}});
  // Fills the means of rows, subjects and class, which the rows above leave empty; the checks
  // below read them.
  companion::compute_means(r);
  EXPECT_NEAR(*r.rows[0].mean, (13.0 / 3 + 3) / 2, 1e-12);
  EXPECT_FALSE(r.rows[1].mean);
  // Only x and z enter this mean: y has a sheet in a, but no mark on it.
  EXPECT_NEAR(*r.subject_means[0], (13.0 / 3 + 4.5) / 2, 1e-12);
  EXPECT_NEAR(*r.subject_means[1], (3 + 14.0 / 3) / 2, 1e-12);
  EXPECT_NEAR(*r.class_mean, (*r.rows[0].mean + *r.rows[2].mean) / 2, 1e-12);
}

TEST(PrintedPage, ALongClassGivesEverySubjectAPageOfItsOwn) {
  const auto page_breaks = [](std::size_t students) {
    companion::ClassReport r;
    r.class_name = "5A";
    r.subjects = {"a", "b"};
    for (std::size_t i = 0; i < students; ++i)
      r.rows.push_back({"x", {companion::Cell{}, companion::Cell{}}, {}});
    // The page is built from the report after its means are computed, in the same order as a real
    // report needs them.
    companion::compute_means(r);
    const std::string html = companion::report_html(r);
    std::size_t count = 0;
    // The step past each match keeps find from returning the same section again.
    for (std::size_t at = 0; (at = html.find("<section class=\"page\">", at)) != std::string::npos;
         ++at)
      ++count;
    return count;
  };
  // The limit lies between 20 and 21 students; beyond it there is one section for each of the two
  // subjects.
  EXPECT_EQ(page_breaks(20), 0u);
  EXPECT_EQ(page_breaks(21), 2u);
}

// check looks at each file's lines and text in one pass: it finds what the two looks find
// apart, the lines, their last end and the first fault with its line.
TEST(FileText, OneLookFindsTheLinesAndTheFaultOfTwo) {
  const std::string cyrillic_utf8 = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";  // «Иван» in UTF-8
  // The cases mix CR, LF and CRLF ends, control bytes before and after a Ctrl-Z, and UTF-8 text,
  // some of it broken off within a character or split by a line end.
  const std::vector<std::string> cases = {
      "",
      "name",
      "name\r\n 5 4\r\n",
      "a\rb\nc\r\n\r\nd\r",
      "a\r\x01b",
      "one\r\ntwo\x7F\r\nthree\x02",
      "kept\r\n\x1A\x01 cut off",
      cyrillic_utf8 + "\r\n 5\r\n",
      "5\r\n" + cyrillic_utf8 + "\x01",
      "\xD0\r\n\xD1\x80",
      "\xD0\x80x\xD0",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const companion::RawLineViews apart = companion::raw_line_views(bytes);
    const auto fault = companion::text_fault(bytes);
    companion::RawLineViews together;
    // A leftover line shows that the call replaces the caller's lines and doesn't append to them.
    together.lines = {"left from the last file"};
    const auto found = companion::lines_and_text_fault(bytes, together);
    EXPECT_EQ(together.lines, apart.lines);
    EXPECT_EQ(together.final_line_end, apart.final_line_end);
    // Must stop here on a mismatch, because found is dereferenced below whenever fault has a
    // value.
    ASSERT_EQ(found.has_value(), fault.has_value());
    if (fault) {
      EXPECT_EQ(found->line, fault->line);
      EXPECT_EQ(found->message, fault->message);
    }
  }
}

// Plain byte order would fail here: CP866 puts capitals before small letters, Ё after Я, and Latin
// letters before Cyrillic ones.
TEST(RussianOrder, CaseBlindWithYoAfterYe) {
  std::vector<std::string> names = {cp("физика"),  cp("Ёлкин"), cp("алгебра"),  cp("Жуков"),
                                    cp("Елисеев"), cp("Яков"),  cp("Биология"), cp("english")};
  // The comparison works on CP866 bytes; the names are turned into UTF-8 only afterwards, for the
  // check.
  std::sort(names.begin(), names.end(), companion::russian_less);
  std::vector<std::string> shown;
  for (const auto& n : names) shown.push_back(cp866::to_utf8(n));
  EXPECT_EQ(shown, (std::vector<std::string>{"алгебра", "Биология", "Елисеев", "Ёлкин", "Жуков",
                                             "физика", "Яков", "english"}));
}

}  // namespace
}  // namespace classbook::testing
