// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// report and student on a small class, in every format, against golden files; the command
// line's errors and help.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "tool.hpp"
#include "companion/core.hpp"

namespace classbook::testing {
namespace {

// One run of the tool and the golden file its output must match. The name becomes the suffix of
// the test's name, so it has to be unique within the list and made of letters and digits only.
struct FormatCase {
  const char* name;
  std::vector<std::string> args;
  const char* golden;
};

// An empty fixture, there only to carry the parameter. The plain tests below share its name
// without a clash: these cases run as SmallClass/Reports, and a plain TEST derives from
// testing::Test, so GetParam() is not available there.
class Reports : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Reports, MatchTheirGoldenOutput) {
  TempTree t;
  make_small_class(t);
  const ToolRun run = run_tool(t.host(""), GetParam().args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  expect_golden(GetParam().golden, without_date(run.out));
}

// Between them the cases cover both spellings of an option, "--format csv" and "--format=html",
// and names typed in another letter case, such as "иванов". ChosenSubjects also names физика
// twice, in different case, so its golden file fixes what a repeated subject gives.
INSTANTIATE_TEST_SUITE_P(
    SmallClass, Reports,
    ::testing::Values(
        FormatCase{"ReportText", {"report", "5А"}, "report.txt"},
        FormatCase{"ReportCsv", {"report", "5А", "--format", "csv"}, "report.csv"},
        FormatCase{"ReportHtml", {"report", "5А", "--format=html"}, "report.html"},
        FormatCase{"ReportJson", {"report", "5А", "--format", "json"}, "report.json"},
        FormatCase{
            "ChosenSubjects", {"report", "5а", "ФИЗИКА", "алгебра", "физика"}, "report-chosen.txt"},
        FormatCase{"StudentText", {"student", "5А", "иванов"}, "student.txt"},
        FormatCase{"StudentCsv", {"student", "5А", "Сидорова", "--format", "csv"}, "student.csv"},
        FormatCase{"StudentHtml", {"student", "5А", "Петров", "--format", "html"}, "student.html"},
        FormatCase{"StudentJson", {"student", "5А", "Иванов", "--format", "json"}, "student.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file must hold the same text that ReportText expects on standard output, which itself stays
// empty. The relative name is resolved in the directory the tool runs in, hence the read through
// the tree.
TEST(Reports, OutputGoesToTheFileAskedFor) {
  TempTree t;
  make_small_class(t);
  const ToolRun run = run_tool(t.host(""), {"report", "5А", "--output", "out.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  expect_golden("report.txt", without_date(t.raw("out.txt")));
}

// Linux's /dev/full accepts an open but refuses each write with "no space left", so the failure
// shows only when output is written or flushed. A shell is needed for the redirection, and
// system() returns a wait status, which has to be unpacked before the exit code can be compared.
TEST(Reports, OutputThatCannotBeWrittenIsAFailure) {
  TempTree t;
  make_small_class(t);
  const std::string command = std::string(TREE_PROGRAM) + " --tree '" + t.host("").string() +
                              "' report 5А > /dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Two rules meet here. A field holding a semicolon or a quote is wrapped in quotes with its inner
// quotes doubled; a field opening with -, +, = or @ gets an apostrophe in front. The HYPERLINK
// case needs both, and the apostrophe lands inside the quotes. Only the first character counts for
// the second rule, so the mark "4+" stays as it is.
TEST(Csv, FieldsAreQuotedAndNeverOpenAsFormulas) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {{"Иванов", "Иванов"},
               {"5 4 3", "5 4 3"},
               {"Иванов; Пётр", "\"Иванов; Пётр\""},
               {"\"Кот\"", "\"\"\"Кот\"\"\""},
               {"-3 5", "'-3 5"},
               {"+5", "'+5"},
               {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
               {"@SUM(1)", "'@SUM(1)"},
               {"4+", "4+"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(companion::csv_field(c.text), c.field) << c.text;
}

// Exit code 2 stands for a command line that cannot be accepted as typed, 1 for a well-formed one
// that names something the tree lacks, or a tree that does not exist.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  const char* message;  // a part of what standard error says
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, AreToldOnStandardErrorWithTheirExitCode) {
  TempTree t;
  make_small_class(t);
  // Keeps MissingClassList apart from MissingClass: 6Б exists but has no list, while 7В has no
  // directory at all.
  t.dir("6Б");  // a class directory without its class list
  const ToolRun run = run_tool(t.host(""), GetParam().args);
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Errors,
    ::testing::Values(
        ErrorCase{"NoCommand", {}, 2, "не указана команда"},
        ErrorCase{"UnknownCommand", {"reprot"}, 2, "неизвестная команда «reprot»"},
        ErrorCase{"UnknownOption", {"report", "5А", "--colour"}, 2, "неизвестный параметр"},
        ErrorCase{"UnknownFormat", {"report", "5А", "--format", "pdf"}, 2, "неизвестный формат"},
        ErrorCase{"NoClass", {"report"}, 2, "не указан класс"},
        ErrorCase{"NameNotQuoted", {"student", "5А", "Иванов", "Пётр"}, 2, "в кавычки"},
        ErrorCase{"EditNameNotQuoted", {"edit", "5А", "физика", "Иванов", "Пётр"}, 2, "в кавычки"},
        ErrorCase{"OptionWithoutValue", {"report", "5А", "--format"}, 2, "нужно значение"},
        ErrorCase{"NotInCodePage", {"report", "5Ä"}, 2, "кодовой странице 866"},
        ErrorCase{"MissingClass", {"report", "7В"}, 1, "нет каталога класса «7В»"},
        ErrorCase{"MissingClassList", {"report", "6Б"}, 1, "нет списка класса 6Б/ученик.txt"},
        ErrorCase{"MissingSubject", {"report", "5А", "химия"}, 1, "нет предмета «химия»"},
        ErrorCase{"StudentNotListed", {"student", "5А", "Орлов"}, 1, "нет ученика «Орлов»"},
        ErrorCase{"MissingTree", {"--tree", "nowhere", "check"}, 1, "нет каталога дерева"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tree is left empty on purpose: help and version must succeed without any class to read.
// Calling rfind with position 0 tests for a prefix, as it can match only at the start.
TEST(Help, ForTheProgramAndEveryCommandOnStandardOutput) {
  TempTree t;
  const ToolRun main_help = run_tool(t.host(""), {"--help"});
  EXPECT_EQ(main_help.exit_code, 0);
  EXPECT_EQ(main_help.out.rfind("Использование: classbook-tree", 0), 0u);
  // The list is kept by hand; a new command is covered only once it is added here.
  for (const char* command : {"report", "student", "check", "import", "edit", "backup", "export"}) {
    const ToolRun run = run_tool(t.host(""), {command, "--help"});
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_EQ(run.out.rfind(std::string("Использование: classbook-tree ") + command, 0), 0u)
        << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ToolRun version = run_tool(t.host(""), {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("classbook-tree ", 0), 0u);
  EXPECT_EQ(t.listing(), std::vector<std::string>{});  // help touches nothing
}

// Run from the root directory, so a match with the usual golden file shows that the data came
// through --tree.
TEST(Tree, GivenByTreeOptionInsteadOfTheCurrentDirectory) {
  TempTree t;
  make_small_class(t);
  const ToolRun run = run_tool("/", {"--tree", t.host("").string(), "report", "5А"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  expect_golden("report.txt", without_date(run.out));
}

}  // namespace
}  // namespace classbook::testing

namespace classbook::testing {
namespace {

// The register cuts a sheet's path at 79 characters: the sheet of a 126-character name has
// no ".txt", and every command reads it as the register wrote it. A year of saves makes a
// grade line longer than the 255 characters the register's view shows; every mark counts.
TEST(Records, FoundAndReadAsTheRegisterWritesThem) {
  TempTree t;
  // 11 letters and 115 more make 126. After the 10 characters of "5А\физика\" a cut at 79 leaves
  // 69 of them and no extension, and the file goes by the first 8, "Александ".
  const std::string name = "Александров" + std::string(115, 'a');
  std::string year;
  // 149 fives and a final 2 take 300 characters. The 2 lies past the 255th, so a reader that
  // stopped there would report fewer marks and a mean of 5.
  for (int i = 0; i < 150; ++i) year += i < 149 ? " 5" : " 2";
  t.file("5А/ученик.txt", cp("Иванов\r\n" + name + "\r\n"));
  t.file("5А/физика/Александ", cp(name + "\r\n 4 4"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n" + year));

  const ToolRun json = run_tool(t.host(""), {"report", "5А", "--format", "json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto students = nlohmann::json::parse(json.out)["students"];
  EXPECT_EQ(students[0]["sheets"][0]["marks"].size(), 150u);
  // (149 * 5 + 2) / 150 = 747 / 150 = 4.98. Students come in the order of the class list, so index
  // 0 is Иванов.
  EXPECT_EQ(students[0]["sheets"][0]["mean"], 4.98);
  EXPECT_EQ(students[1]["sheets"][0]["marks"], nlohmann::json::parse("[4, 4]"));

  // The student is asked for by the full name, though the sheet's file carries only 8 letters of
  // it.
  const ToolRun student = run_tool(t.host(""), {"student", "5А", name, "--format", "json"});
  EXPECT_EQ(nlohmann::json::parse(student.out)["student"]["mean"], 4.0) << student.err;
  const ToolRun exported = run_tool(t.host(""), {"export"});
  EXPECT_NE(exported.out.find("\"file\": \"Александ\""), std::string::npos) << exported.out;
  // A sheet without an extension and an overlong grade line must not count as errors.
  const ToolRun check = run_tool(t.host(""), {"check"});
  EXPECT_EQ(check.exit_code, 0) << check.out;
}

// --all: every class in one run, each as its own report.
TEST(Records, ReportOfEveryClass) {
  TempTree t;
  make_small_class(t);
  t.file("6Б/ученик.txt", cp("Орлов\r\n"));
  t.file("6Б/физика/Орлов.txt", cp("Орлов\r\n 3"));
  t.dir("Пустой");  // no class list: no class
  const ToolRun run = run_tool(t.host(""), {"report", "--all", "--format", "json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto reports = nlohmann::json::parse(run.out);
  // Пустой is passed over without failing the run, whereas naming a class that has no list, as
  // MissingClassList does, ends with exit code 1.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["class"], "5А");
  EXPECT_EQ(reports[1]["class_mean"], 3.0);
  const ToolRun alone = run_tool(t.host(""), {"report", "5А", "--format", "json"});
  // Compares the whole object, so a class's report may not gain, lose or change a field by being
  // part of --all.
  EXPECT_EQ(reports[0], nlohmann::json::parse(alone.out));
}

}  // namespace
}  // namespace classbook::testing
