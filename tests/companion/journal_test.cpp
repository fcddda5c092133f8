// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The journal of the companion's changes: check tells a journal changed, cut or short of a
// line as damage; history reads it back for the tree, a class or a student; backup and
// export carry it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "lesson_run.hpp"

namespace classbook::testing {
namespace {

// Three lessons of 5А and one of 6Б, each noted in the journal.
void prepare(TempTree& t) {
  t.file("5А/ученик.txt", cp("Иванов\r\nСидорова\r\n"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n"));
  t.file("5А/физика/Сидорова.txt", cp("Сидорова\r\n"));
  t.file("6Б/ученик.txt", cp("Орлов\r\n"));
  t.file("6Б/физика/Орлов.txt", cp("Орлов\r\n"));
  for (const char* input : {"5\n4\n", "н\n\n"})
    ASSERT_EQ(run_typed(t.root(), {"marks", "5А", "физика"}, input, Typed::Pipe).exit_code, 0);
  ASSERT_EQ(run_typed(t.root(), {"marks", "6Б", "физика"}, "3\n", Typed::Pipe).exit_code, 0);
}

// Element i is line i + 1 of the journal. A last line with no newline at its end is returned like
// the others, so a cut journal keeps its count of lines.
std::vector<std::string> journal_lines(const TempTree& t) {
  std::vector<std::string> out;
  std::istringstream in(t.raw(".classbook.journal"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Undoes journal_lines() for a journal that ends in a newline, so a damage case changes only what
// it means to change.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(Journal, CheckFindsNothingInAJournalAsWritten) {
  TempTree t;
  prepare(t);
  ASSERT_EQ(journal_lines(t).size(), 4u);
  const ToolRun run = run_tool(t.root(), {"check", "--format", "json"});
  const auto problems = nlohmann::json::parse(run.out)["problems"];
  // Only problems of the journal count here; the check may report others about the tree.
  for (const auto& p : problems) EXPECT_NE(p["path"], ".classbook.journal") << p.dump();
}

struct Damage {
  const char* name;
  // Takes a copy of the journal's lines and returns the whole new content of the file.
  std::function<std::string(std::vector<std::string>)> done;
  // Counted from 1, and the line where the damage is noticed, which need not be the line that was
  // changed.
  int line;
  std::string kind;
};

class DamagedJournal : public ::testing::TestWithParam<Damage> {};

// Writes the damaged journal over the good one, then expects both check and history to exit with 1
// and to name the same line.
TEST_P(DamagedJournal, IsDamageToCheck) {
  TempTree t;
  prepare(t);
  t.file(".classbook.journal", GetParam().done(journal_lines(t)));
  const ToolRun run = run_tool(t.root(), {"check", "--format", "json"});
  EXPECT_EQ(run.exit_code, 1);
  bool found = false;
  const auto report = nlohmann::json::parse(run.out);
  // Path, kind and line must all match in one problem; further problems beside it are allowed.
  for (const auto& p : report["problems"])
    found = found || (p["path"] == ".classbook.journal" && p["kind"] == GetParam().kind &&
                      p["line"] == GetParam().line);
  EXPECT_TRUE(found) << run.out;
  // history still shows what it can, and says the journal is damaged.
  const ToolRun history = run_tool(t.root(), {"history"});
  EXPECT_EQ(history.exit_code, 1);
  EXPECT_NE(history.err.find(".classbook.journal:" + std::to_string(GetParam().line)),
            std::string::npos)
      << history.err;
}

INSTANTIATE_TEST_SUITE_P(Journal, DamagedJournal,
                         ::testing::Values(Damage{"MarkChanged",
                                                  [](std::vector<std::string> l) {
                                                    // The quotes are part of the search, so only the
                                                    // whole value " 4" matches. The line stays valid
                                                    // JSON, which leaves the chain as the only thing
                                                    // broken.
                                                    l[1].replace(l[1].find("\" 4\""), 4, "\" 5\"");
                                                    return joined(l);
                                                  },
                                                  3, "journal-chain-broken"},
                                           Damage{"LineRemoved",
                                                  [](std::vector<std::string> l) {
                                                    l.erase(l.begin() + 1);
                                                    return joined(l);
                                                  },
                                                  2, "journal-chain-broken"},
                                           Damage{"FirstLineRemoved",
                                                  [](std::vector<std::string> l) {
                                                    l.erase(l.begin());
                                                    return joined(l);
                                                  },
                                                  1, "journal-chain-broken"},
                                           Damage{"Cut",
                                                  [](std::vector<std::string> l) {
                                                    std::string all = joined(l);
                                                    return all.substr(0, all.size() - 20);
                                                  },
                                                  4, "journal-cut"},
                                           Damage{"NotJson",
                                                  [](std::vector<std::string> l) {
                                                    l.insert(l.begin() + 2, "5А физика Иванов 5");
                                                    return joined(l);
                                                  },
                                                  3, "journal-not-json"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Journal, ALineAfterACutOneGoesOnALineOfItsOwn) {
  TempTree t;
  prepare(t);
  std::string all = t.raw(".classbook.journal");
  t.file(".classbook.journal", all.substr(0, all.size() - 20));
  ASSERT_EQ(run_typed(t.root(), {"marks", "6Б", "физика"}, "5\n", Typed::Pipe).exit_code, 0);
  const auto lines = journal_lines(t);
  // Four lines, the last of them cut, and the new one. Had the new line been joined to the
  // remnant, there would be 4 and the parse below would fail.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(nlohmann::json::parse(lines[4])["appended"], " 5");
}

TEST(History, ShowsTheTreeAClassOrAStudentOldestFirst) {
  TempTree t;
  prepare(t);
  const ToolRun all = run_tool(t.root(), {"history"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  // The journal names files with backslashes, whatever the host's separator is.
  const std::size_t first = all.out.find("5А\\физика\\Иванов.txt\n    добавлено: 5\n");
  const std::size_t last = all.out.find("6Б\\физика\\Орлов.txt\n    добавлено: 3\n");
  EXPECT_NE(first, std::string::npos) << all.out;
  EXPECT_LT(first, last);
  EXPECT_NE(all.out.find("Изменений: 4."), std::string::npos);

  // Letter case doesn't matter in a class or a student. 5а finds 3 changes, two of Иванов and one
  // of Сидорова; a class with no changes, here one that doesn't exist, gives 0 and still exits
  // with 0.
  const struct {
    std::vector<std::string> args;
    std::size_t count;
  } filters[] = {{{"history", "5а", "--format", "json"}, 3},
                 {{"history", "5А", "СИДОРОВА", "--format", "json"}, 1},
                 {{"history", "7В", "--format", "json"}, 0}};
  for (const auto& f : filters) {
    const ToolRun run = run_tool(t.root(), f.args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["count"], f.count) << f.args[1];
  }
  const auto sidorova = nlohmann::json::parse(
      run_tool(t.root(), {"history", "5А", "Сидорова", "--format", "json"}).out);
  EXPECT_EQ(sidorova["changes"][0]["appended"], " 4");
  // The line's number in the whole journal, not its place among the filtered changes.
  EXPECT_EQ(sidorova["changes"][0]["line"], 2);
}

TEST(Journal, BackupHoldsItAndExportCarriesItWhenAsked) {
  TempTree t;
  prepare(t);
  ASSERT_EQ(run_tool(t.root(), {"backup", "b.tar.gz"}).exit_code, 0);
  // With -O tar writes the member to standard output, so the archived bytes can be compared
  // without unpacking anything into the tree.
  FILE* pipe =
      ::popen(("tar -xzOf '" + t.host("b.tar.gz").string() + "' .classbook.journal").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string archived;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    archived.append(chunk, n);
  ::pclose(pipe);
  // Compared with the journal as it is after the backup, so this also requires that the backup
  // adds no line of its own.
  EXPECT_EQ(archived, t.raw(".classbook.journal"));

  const auto plain = nlohmann::json::parse(run_tool(t.root(), {"export"}).out);
  EXPECT_FALSE(plain.contains("history"));
  const auto with = nlohmann::json::parse(run_tool(t.root(), {"export", "--with-history"}).out);
  ASSERT_EQ(with["history"].size(), 4u);
  // The export keeps the journal's order, so index 3 is the lesson of 6Б.
  EXPECT_EQ(with["history"][3]["student"], "Орлов");
  const ToolRun csv = run_tool(t.root(), {"export", "--format", "csv", "--with-history"});
  EXPECT_NE(csv.out.find("изменение;6Б;физика;Орлов;6Б\\физика\\Орлов.txt;"), std::string::npos)
      << csv.out;
}

TEST(Journal, EditAndImportAreNotedLikeALesson) {
  TempTree t;
  prepare(t);
  // An editor that turns the 5 into a 4.
  t.file("tools/editor.sh", "#!/bin/sh\nsed -i 's/ 5/ 4/' \"$1\"\n");
  // The script is started as a program and needs the execute permission.
  std::filesystem::permissions(t.host("tools/editor.sh"), std::filesystem::perms::owner_all);
  // VISUAL is emptied so that a value from the surroundings can't take the place of the script in
  // EDITOR.
  const ToolRun edit = run_tool(t.root(), {"edit", "5А", "физика", "Иванов"},
                                {{"VISUAL", ""},
                                 {"EDITOR", t.host("tools/editor.sh").string()},
                                 {"TMPDIR", t.host("tools").string()}});
  ASSERT_EQ(edit.exit_code, 0) << edit.err;
  t.file("class.txt", "Петрова;физика;химия\n");
  const ToolRun import = run_tool(t.root(), {"import", "6Б", "class.txt"});
  ASSERT_EQ(import.exit_code, 0) << import.err;

  const auto lines = journal_lines(t);
  // Four lines from prepare(), one for the edit and one for the import: a student with two
  // subjects is a single line.
  ASSERT_EQ(lines.size(), 6u);
  const auto edited = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(edited["command"], "edit");
  EXPECT_EQ(edited["file"], "5А\\физика\\Иванов.txt");
  // Only the line of the sheet that changed is noted; the line with the name is left out.
  EXPECT_EQ(edited["old"], nlohmann::json::array({" 5 н"}));
  EXPECT_EQ(edited["new"], nlohmann::json::array({" 4 н"}));
  const auto imported = nlohmann::json::parse(lines[5]);
  EXPECT_EQ(imported["command"], "import");
  EXPECT_EQ(imported["file"], "6Б\\ученик.txt");
  EXPECT_EQ(imported["student"], "Петрова");
  // The class list is the line's file, and the new sheets are named here in the order of the
  // subjects in the row.
  EXPECT_EQ(imported["made"],
            nlohmann::json::array({"6Б\\физика\\Петрова.txt", "6Б\\химия\\Петрова.txt"}));
  EXPECT_EQ(imported["listed"], true);
  // The chain holds across the commands, and history tells them.
  const ToolRun check = run_tool(t.root(), {"check"});
  EXPECT_EQ(check.out.find(".classbook.journal"), std::string::npos) << check.out;
  const ToolRun history = run_tool(t.root(), {"history", "5А", "Иванов"});
  EXPECT_NE(history.out.find("    было:  « 5 н»\n    стало: « 4 н»\n"), std::string::npos)
      << history.out;
}

}  // namespace
}  // namespace classbook::testing
