// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading text files by lines: the line ends DOS and Linux editors write, the 255-character
// cut, Ctrl-Z as the end, and skipping blanks between records.
#include <gtest/gtest.h>

#include "file_tree.hpp"

namespace classbook::testing {
namespace {

using namespace cp866::literals;
using files::TextFile;

// One file's bytes and the reads they must give. Trailing empty strings in reads stand for calls
// made past the end: read_line returns an empty string there and does not stop the program.
struct LinesCase {
  // Becomes the test's name, so it must be unique in its suite and hold only letters, digits and
  // underscores.
  const char* what;
  std::string bytes;
  std::vector<std::string> reads;  // what successive read_line calls return
};

class ReadLine : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLine, ReturnsTheLinesInOrder) {
  TempTree t;
  t.file("f.txt", GetParam().bytes);
  TextFile f(t.tree());
  f.open_for_reading("f.txt");
  // Only the listed reads are checked, so a row that must prove where the file ends needs an extra
  // empty string after its last line.
  for (const auto& expected : GetParam().reads) EXPECT_EQ(f.read_line(), expected);
  f.close_file();
}

// The Ctrl-Z literal is split because a hex escape takes every hex digit after it, and "ef" would
// join it. In the long rows the rest of the line is dropped, not returned by the next read: after
// 300 x's, the second read gives "yz", not the other 45.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLine,
    ::testing::Values(
        LinesCase{"crlf", "ab\r\ncd\r\n", {"ab", "cd", ""}},
        LinesCase{"no_line_end_at_the_end", "ab\r\ncd", {"ab", "cd", "", ""}},
        LinesCase{"lone_cr", "ab\rcd", {"ab", "cd"}},
        LinesCase{"lone_lf", "ab\ncd\n", {"ab", "cd", ""}},
        LinesCase{"cr_takes_only_one_lf", "ab\r\n\ncd", {"ab", "", "cd"}},
        LinesCase{"lf_cr_is_two_ends", "ab\n\rcd", {"ab", "", "cd"}},
        LinesCase{"ctrl_z_ends_the_file",
                  "ab\r\ncd\x1a"
                  "ef\r\ngh",
                  {"ab", "cd", "", ""}},
        LinesCase{"empty_file", "", {"", ""}}, LinesCase{"only_a_line_end", "\r\n", {"", ""}},
        LinesCase{
            "long_line_keeps_255", std::string(300, 'x') + "\r\nyz", {std::string(255, 'x'), "yz"}},
        LinesCase{
            "line_of_exactly_255", std::string(255, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},
        LinesCase{"cp866_bytes_kept", cp("Иванов\r\n"), {cp("Иванов")}},
        LinesCase{"longer_than_a_read_chunk",
                  std::string(70000, 'a') + "\nb",
                  {std::string(255, 'a'), "b"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SkipBlanksAtEnd, LeadingBlanksOfTheNextLineAreConsumed) {
  TempTree t;
  t.file("f.txt", cp("Иванов\r\n 5 4"));
  TextFile f(t.tree());
  f.open_for_reading("f.txt");
  EXPECT_EQ(f.read_line(), cp("Иванов"));
  EXPECT_FALSE(f.skip_blanks_at_end());
  EXPECT_EQ(f.read_line(), "5 4");
  // The last line has no line end, so reading it already used up the file.
  EXPECT_TRUE(f.skip_blanks_at_end());
}

struct SkipCase {
  const char* what;
  std::string bytes;
  bool at_end_after_first_line;
};

class SkipBlanks : public ::testing::TestWithParam<SkipCase> {};

// Every row's file must begin with the line "a", which is read before the blanks are tried.
TEST_P(SkipBlanks, TellsWhetherAnythingButBlanksFollows) {
  TempTree t;
  t.file("f.txt", GetParam().bytes);
  TextFile f(t.tree());
  f.open_for_reading("f.txt");
  EXPECT_EQ(f.read_line(), "a");
  EXPECT_EQ(f.skip_blanks_at_end(), GetParam().at_end_after_first_line);
}

// Line ends and tabs count as blanks, and a Ctrl-Z is the end even with a "b" behind it. That
// literal is split too, since b is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, SkipBlanks,
    ::testing::Values(SkipCase{"nothing_follows", "a", true},
                      SkipCase{"blank_lines_and_tabs", "a\r\n\r\n \t \r\n", true},
                      SkipCase{"ctrl_z_after_blanks",
                               "a\r\n  \x1a"
                               "b",
                               true},
                      SkipCase{"a_line_after_empty_lines", "a\r\n\r\n\r\n  b", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SkipBlanksAtEnd, TheNextByteStaysUnread) {
  TempTree t;
  t.file("f.txt", "a\r\n\r\n  bc\r\n");
  TextFile f(t.tree());
  f.open_for_reading("f.txt");
  f.read_line();
  ASSERT_FALSE(f.skip_blanks_at_end());
  // Had the skip swallowed the byte that stopped it, this would read "c".
  EXPECT_EQ(f.read_line(), "bc");
}

// A reader with a budget reads the file as ending there, and says whether it held more. The
// budget spans refills: 70 000 bytes come in two chunks.
TEST(ReadAtMost, EndsTheFileAtTheBudgetAndTellsWhetherItHeldMore) {
  TempTree t;
  const std::string line(69998, 'x');
  t.file("f.txt", line + "\r\n");
  // The file is 69998 + 2 = 70000 bytes, so the first budget fits it exactly and must not count as
  // a cut.
  for (const std::uint64_t budget : {70000u, 70001u, 1000000u}) {
    TextFile f(t.tree());
    f.open_for_reading("f.txt");
    f.read_at_most(budget);
    EXPECT_EQ(f.read_line(), line.substr(0, 255));
    // The line was returned as 255 characters but consumed whole, with its line end.
    EXPECT_TRUE(f.skip_blanks_at_end());
    EXPECT_FALSE(f.cut_short()) << budget;
    EXPECT_TRUE(f.at_line_start()) << budget;
  }
  TextFile f(t.tree());
  f.open_for_reading("f.txt");
  f.read_at_most(69999);  // the CR is read, the LF is not
  f.read_line();
  EXPECT_TRUE(f.skip_blanks_at_end());
  // The end reported above is the budget's; only cut_short tells it from the real one, here by a
  // single unread byte.
  EXPECT_TRUE(f.cut_short());
  // Opened again, the file is read whole.
  f.open_for_reading("f.txt");
  f.read_line();
  EXPECT_TRUE(f.skip_blanks_at_end());
  // The budget and the cut mark belong to one opening, so neither outlasts a new opening of the
  // same object.
  EXPECT_FALSE(f.cut_short());
}

}  // namespace
}  // namespace classbook::testing
