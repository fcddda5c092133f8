// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// check on a tree holding one of each problem, on a clean tree, and as JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

// One of each problem check finds, each in a place of its own.
void make_troubled_tree(TempTree& t) {
  t.dir("Учителя/физика");
  t.file("Учителя/физика/учитель.txt", cp("Петров"));  // no three blanks after the last
  t.dir("Учителя/математика");                         // 8 characters: never looked up
  t.file("Учителя/математика/учитель.txt", "");
  t.dir("Учителя/химия");  // no teacher list
  t.dir("Учителя/русский");
  t.file("Учителя/русский/учитель.txt", cp(std::string(300, 'x') + "   "));

  t.dir("5А/алгебра");
  t.dir("5А/физика");
  t.dir("5А/日本");                  // no code page 866 form: classbook can never reach it
  t.dir("6Б");                       // no class list
  t.file("5А/.classbook.lock", "");  // the writers' lock is no problem
  t.file("5А/ученик.txt", cp("Иванов\r\n\r\nПетров\r\nИванов\r\nАлександров\r\nАлександра"));
  t.file("5А/алгебра/Иванов.txt", cp("Иванов\r\n 5 н 4"));
  t.file("5А/алгебра/иванов.txt", cp("иванов\r\n 5"));  // one DOS name with Иванов.txt
  t.file("5А/алгебра/Петров.txt", cp("Петров\r\n 5\r\n 4"));
  t.file("5А/алгебра/Александ.txt", cp("Александров\r\n 3"));
  t.file("5А/алгебра/Орлов.txt", cp("Орлов\r\n 4"));
  t.file("5А/алгебра/.classbook-Ab12Cd.tmp", "half a save");
  t.file("5А/физика/Иванов.txt", "Иванов\r\n 5 4");  // UTF-8, not code page 866
  t.file("5А/физика/Петров.txt", cp("Петров\r\n 5") + std::string(1, '\0'));
  ::mkfifo(t.host("5А/физика/труба.txt").c_str(), 0644);
  std::filesystem::create_symlink("/etc/hostname", t.host("5А/физика/ссылка.txt"));
}

std::vector<std::string> problems_of(const std::string& json) {
  std::vector<std::string> out;
  const auto parsed = nlohmann::json::parse(json);
  for (const auto& p : parsed["problems"])
    out.push_back(p["path"].get<std::string>() + ":" + std::to_string(p["line"].get<int>()) + " " +
                  p["kind"].get<std::string>());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Check, FindsEachProblemWithItsPathAndLine) {
  TempTree t;
  make_troubled_tree(t);
  const ToolRun run = run_tool(t.host(""), {"check", "--format", "json"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  std::vector<std::string> expected = {
      "6Б:0 no-class-list",
      "5А/日本:0 bad-name",
      "5А/ученик.txt:2 empty-line",
      "5А/ученик.txt:4 duplicate-line",
      "5А/ученик.txt:6 name-collision",
      "5А/ученик.txt:6 no-final-line-end",
      "5А/ученик.txt:5 missing-sheet",  // Александров has no физика sheet
      "5А/алгебра/Иванов.txt:2 not-a-mark",
      "5А/алгебра/иванов.txt:0 dos-name-clash",
      "5А/алгебра/Петров.txt:3 grades-on-several-lines",
      "5А/алгебра/Орлов.txt:0 unlisted-sheet",
      "5А/алгебра/.classbook-Ab12Cd.tmp:0 temporary-file",
      "5А/физика/Иванов.txt:1 not-cp866-text",
      "5А/физика/Петров.txt:2 not-cp866-text",
      "5А/физика/труба.txt:0 not-a-regular-file",
      "5А/физика/ссылка.txt:0 not-a-regular-file",  // a link leading out of the tree
      "Учителя/физика/учитель.txt:1 no-final-record-end",
      "Учителя/математика:0 teacher-directory-name",
      "Учителя/химия:0 no-teacher-list",
      "Учителя/русский/учитель.txt:1 long-line",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(problems_of(run.out), expected) << run.out;
}

TEST(Check, TellsEachProblemOnALineOfItsOwnAndChangesNothing) {
  TempTree t;
  make_troubled_tree(t);
  const auto before = t.listing();
  const std::string list = t.raw("5А/ученик.txt");
  const ToolRun run = run_tool(t.host(""), {"check"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("5А/ученик.txt:4: «Иванов» уже записан в строке 1\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("5А/алгебра/Иванов.txt:2: записи, которые не являются отметками: н\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("\nНайдено проблем: 20.\n"), std::string::npos);
  EXPECT_EQ(t.listing(), before);
  EXPECT_EQ(t.raw("5А/ученик.txt"), list);
}

TEST(Check, CleanTreeExitsZero) {
  TempTree t;
  t.dir("Учителя/физика");
  t.file("Учителя/физика/учитель.txt", cp("Петров   "));
  t.dir("5А/физика");
  t.file("5А/ученик.txt", cp("Иванов\r\nАлександров\r\n"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4"));
  t.file("5А/физика/Александ.txt", cp("Александров\r\n"));
  t.file("q.txt", "0");  // files at the root are no part of the register
  const ToolRun run = run_tool(t.host(""), {"check"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "Проблем не найдено.\n");
  const ToolRun json = run_tool(t.host(""), {"check", "--format", "json"});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(nlohmann::json::parse(json.out)["count"], 0);
}

}  // namespace
}  // namespace classbook::testing
