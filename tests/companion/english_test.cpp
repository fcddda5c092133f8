// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// classbook-tree in English, where no Russian locale is asked for: its report words, its
// messages and its usage errors as the sources write them; the files it writes keep their
// formats whatever the language.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

// The C locale, and no LANGUAGE: the texts as written.
const std::vector<std::pair<std::string, std::string>> kEnglish = {{"LANGUAGE", ""},
                                                                   {"LC_ALL", "C.UTF-8"}};

TEST(English, ReportWordsAsWritten) {
  TempTree t;
  make_small_class(t);
  const ToolRun run = run_tool(t.host(""), {"report", "5А"}, kEnglish);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  expect_golden("report-en.txt", without_date(run.out));
}

struct Said {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  const char* err;  // a part of what standard error says
};

class EnglishMessages : public ::testing::TestWithParam<Said> {};

TEST_P(EnglishMessages, AreTheSourcesOwn) {
  TempTree t;
  make_small_class(t);
  t.dir("6Б");  // a class directory without its class list
  const ToolRun run = run_tool(t.host(""), GetParam().args, kEnglish);
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
  EXPECT_NE(run.err.find(GetParam().err), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tree, EnglishMessages,
    ::testing::Values(
        Said{"UnknownFormat",
             {"report", "5А", "--format", "pdf"},
             2,
             "classbook-tree: unknown format 'pdf' (these are offered: text, csv, html, json)"},
        Said{"MissingClass", {"report", "7В"}, 1, "classbook-tree: no class directory '7В'"},
        Said{"MissingClassList", {"report", "6Б"}, 1, "no class list 6Б/ученик.txt"},
        Said{"StudentNotListed",
             {"student", "5А", "Орлов"},
             1,
             "the class list of '5А' has no student 'Орлов'"},
        Said{"NameNotQuoted",
             {"student", "5А", "Иванов", "Пётр"},
             2,
             "a name with a blank goes in quotes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(English, CountsSayTheirNumberInTheRightForm) {
  TempTree t;
  make_small_class(t);
  t.file("5А/физика/Петров.txt", cp("Петров\r\n 5\r\n 4"));
  const ToolRun one = run_tool(t.host(""), {"check"}, kEnglish);
  EXPECT_NE(one.out.find("grades on several lines"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\n1 fault.\n"), std::string::npos) << one.out;
  t.file("5А/алгебра/Петров.txt", cp("Петров\r\n 5\r\n 4"));
  const ToolRun two = run_tool(t.host(""), {"check", "--notes"}, kEnglish);
  EXPECT_NE(two.out.find("\n2 faults, "), std::string::npos) << two.out;
  EXPECT_NE(two.out.find(" notes.\n"), std::string::npos) << two.out;
}

TEST(English, FilesKeepTheirFormat) {
  TempTree t;
  make_small_class(t);
  const ToolRun english = run_tool(t.host(""), {"export", "--format", "csv"}, kEnglish);
  const ToolRun russian = run_tool(t.host(""), {"export", "--format", "csv"});
  ASSERT_EQ(english.exit_code, 0) << english.err;
  EXPECT_EQ(english.out, russian.out) << "the export's columns are a format, not words";
}

}  // namespace
}  // namespace classbook::testing
