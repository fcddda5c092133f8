// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// check: a sound register with what real ones hold passes in silence; each kind of damage
// fails it; notes are listed only when asked, and always in JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

// A register as classbook leaves it after a term: absences and «4+» among the marks, students
// taking different subjects (no sheet is no fault), a student whose 126-character name cut
// the sheet's path before its ".txt", a grade line longer than the register shows, a stray
// word a teacher typed.
void make_sound_register(TempTree& t) {
  t.dir("Учителя/физика");
  t.file("Учителя/физика/учитель.txt", cp("Петров   Орлова   "));
  // Seven letters pass as a teacher directory; the eight of "математи" are damage in
  // EachDamageFailsTheCheck.
  t.dir("Учителя/математ");
  t.file("Учителя/математ/учитель.txt", "");  // blankdata's empty list
  // 11 letters and 115 more make the 126 characters.
  const std::string long_name = "Александров" + std::string(115, 'a');
  t.file("5А/ученик.txt",
         cp("Иванов\r\nПетров\r\nСидорова\r\n" + long_name + "\r\nОрлов Андрей\r\n"));
  // Only 5 and 4 are marks here. The other five entries share one not-a-mark note, which quotes
  // them in their order on the line.
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 н 4 4+ 5- нб зач"));
  t.file("5А/физика/Сидорова.txt", cp("Сидорова\r\n 3 хорошо"));
  // The sheet's file name is the first eight letters with no extension, while its first line keeps
  // the full name.
  t.file("5А/физика/Александ", cp(long_name + "\r\n 5"));
  // "Орлов Андрей" cut to eight characters, the blank included. The sheet has a name line and no
  // grades, which is sound.
  t.file("5А/физика/Орлов Ан.txt", cp("Орлов Андрей\r\n"));
  std::string year;
  // 150 times two characters gives a line of 300, enough for the long-line note.
  for (int i = 0; i < 150; ++i) year += " 5";
  t.file("5А/алгебра/Петров.txt", cp("Петров\r\n" + year));
  // The lock file must pass without a finding, unlike the left-over .tmp file, which is damage.
  t.file("5А/.classbook.lock", "");
  t.file("q.txt", "0");  // files at the root are no part of the register
}

// Gives the findings of one severity as "path:line kind". Sorting makes the result independent of
// the order check reports them in, so an expected list must be in byte order too. Output that
// isn't JSON makes parse throw, which fails the test.
std::vector<std::string> findings_of(const std::string& json, const std::string& severity) {
  std::vector<std::string> out;
  const auto parsed = nlohmann::json::parse(json);
  for (const auto& p : parsed["problems"])
    if (p["severity"] == severity)
      out.push_back(p["path"].get<std::string>() + ":" + std::to_string(p["line"].get<int>()) +
                    " " + p["kind"].get<std::string>());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Check, SoundRegisterPassesInSilence) {
  TempTree t;
  make_sound_register(t);
  // Compared again after the run: check must neither add nor remove a file.
  const auto before = t.listing();
  const ToolRun run = run_tool(t.host(""), {"check"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(t.listing(), before);
}

TEST(Check, NotesAreListedWhenAskedAndAlwaysInJson) {
  TempTree t;
  make_sound_register(t);
  const ToolRun run = run_tool(t.host(""), {"check", "--notes"});
  // Notes alone leave the exit code at 0; only damage makes it 1.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("5А/физика/Иванов.txt:2: замечание: записи, которые не являются "
                         "отметками (в средний не входят): «н», «4+», «5-», «нб», «зач»\n"),
            std::string::npos)
      << run.out;
  // The eight are the entries of the list below: five missing sheets, one long line, one line of
  // entries that are no marks, one stray word.
  EXPECT_NE(run.out.find("Повреждений: 0, замечаний: 8.\n"), std::string::npos) << run.out;

  // Run without --notes, and the notes are still expected.
  const ToolRun json = run_tool(t.host(""), {"check", "--format", "json"});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(findings_of(json.out, "damage"), std::vector<std::string>{});
  // Five students and two subjects make ten possible sheets, and five exist, so each student lacks
  // exactly one. A missing sheet is placed at the student's line in the class list, not at a sheet
  // path.
  const std::vector<std::string> notes = {
      "5А/алгебра/Петров.txt:2 long-line",
      "5А/ученик.txt:1 missing-sheet",  // Иванов takes no алгебра
      "5А/ученик.txt:2 missing-sheet",  // nor Петров физика
      "5А/ученик.txt:3 missing-sheet",       "5А/ученик.txt:4 missing-sheet",
      "5А/ученик.txt:5 missing-sheet",       "5А/физика/Иванов.txt:2 not-a-mark",
      "5А/физика/Сидорова.txt:2 stray-word",
  };
  EXPECT_EQ(findings_of(json.out, "note"), notes) << json.out;
  EXPECT_EQ(nlohmann::json::parse(json.out)["damage"], 0);
}

// Each kind of damage on a small sound class of its own, with where check finds it.
TEST(Check, EachDamageFailsTheCheck) {
  // `kind` only labels a failure message; the kind that check reports is the last word of `found`.
  struct Case {
    const char* kind;
    std::function<void(TempTree&)> plant;
    std::string found;  // path:line kind
  };
  const std::vector<Case> cases = {
      {"control bytes",
       [](TempTree& t) { t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5\x1b[31m")); },
       "5А/физика/Иванов.txt:2 not-cp866-text"},
      {"UTF-8", [](TempTree& t) { t.file("5А/физика/Иванов.txt", "Иванов\r\n 5"); },
       "5А/физика/Иванов.txt:1 not-cp866-text"},
      {"no last line end", [](TempTree& t) { t.file("5А/ученик.txt", cp("Иванов\r\nПетров")); },
       "5А/ученик.txt:2 no-final-line-end"},
      {"teacher record without its blanks",
       [](TempTree& t) { t.file("Учителя/физика/учитель.txt", cp("Петров   Орлова")); },
       "Учителя/физика/учитель.txt:1 no-final-record-end"},
      {"empty class-list line",
       [](TempTree& t) { t.file("5А/ученик.txt", cp("Иванов\r\n\r\nПетров\r\n")); },
       "5А/ученик.txt:2 empty-line"},
      {"repeated class-list line",
       [](TempTree& t) { t.file("5А/ученик.txt", cp("Иванов\r\nПетров\r\nиванов \r\n")); },
       "5А/ученик.txt:3 duplicate-line"},
      {"a sheet of nobody listed",
       [](TempTree& t) { t.file("5А/физика/Орлов.txt", cp("Орлов\r\n 4")); },
       "5А/физика/Орлов.txt:0 unlisted-sheet"},
      {"two students, one sheet",
       [](TempTree& t) { t.file("5А/ученик.txt", cp("Иванов\r\nАлександров\r\nАлександра\r\n")); },
       "5А/ученик.txt:3 name-collision"},
      {"left-over temporary file",
       [](TempTree& t) { t.file("5А/физика/.classbook-Ab12Cd.tmp", "half a save"); },
       "5А/физика/.classbook-Ab12Cd.tmp:0 temporary-file"},
      {"a FIFO", [](TempTree& t) { ::mkfifo(t.host("5А/физика/труба.txt").c_str(), 0644); },
       "5А/физика/труба.txt:0 not-a-regular-file"},
      {"a link leading out",
       [](TempTree& t) {
         // The link can be made whether or not its target exists, so the case doesn't depend on
         // the host having that file.
         std::filesystem::create_symlink("/etc/hostname", t.host("5А/физика/ссылка.txt"));
       },
       "5А/физика/ссылка.txt:0 not-a-regular-file"},
      {"a sheet without its name line", [](TempTree& t) { t.file("5А/физика/Иванов.txt", ""); },
       "5А/физика/Иванов.txt:1 no-name-line"},
      {"grades on two lines",
       [](TempTree& t) { t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5\r\n 4")); },
       "5А/физика/Иванов.txt:3 grades-on-several-lines"},
      {"a sheet of absurd size",
       [](TempTree& t) {
         t.file("5А/физика/Иванов.txt", cp("Иванов\r\n") + std::string(3 << 20, '5'));
       },
       "5А/физика/Иванов.txt:0 too-big"},
      {"8-letter teacher directory",
       [](TempTree& t) { t.file("Учителя/математи/учитель.txt", ""); },
       "Учителя/математи:0 teacher-directory-name"},
      {"a class directory without its list", [](TempTree& t) { t.dir("6Б"); },
       "6Б:0 no-class-list"},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps one plant's damage out of the next.
    TempTree t;
    t.file("Учителя/физика/учитель.txt", cp("Петров   "));
    // Петров has no физика sheet. That is only a note, so the tree is sound until the plant and
    // the exit code of 1 comes from the plant.
    t.file("5А/ученик.txt", cp("Иванов\r\nПетров\r\n"));
    t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4"));
    // Comes after the sound files because many plants overwrite one of them.
    c.plant(t);
    const ToolRun json = run_tool(t.host(""), {"check", "--format", "json"});
    EXPECT_EQ(json.exit_code, 1) << c.kind;
    const std::vector<std::string> damage = findings_of(json.out, "damage");
    // The expected finding only has to be among the damage, so a plant may cause other findings as
    // well.
    EXPECT_NE(std::find(damage.begin(), damage.end(), c.found), damage.end()) << c.kind << ":\n"
                                                                              << json.out;
    const ToolRun text = run_tool(t.host(""), {"check"});
    EXPECT_EQ(text.exit_code, 1) << c.kind;
    EXPECT_NE(text.out.find("Повреждений: "), std::string::npos) << c.kind;
    // Matters most for the sheet of 3 MiB and the control bytes case: the text must not repeat a
    // file's contents at length.
    EXPECT_LT(text.out.size(), 2000u) << c.kind << ": a message quotes a short piece at most";
  }
}

TEST(Check, TellsEachDamageOnALineOfItsOwn) {
  TempTree t;
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров\r\nИванов\r\n"));
  // The "н" and Петров's missing sheet are both notes, there to show that the plain run leaves
  // them out.
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 н"));
  const ToolRun run = run_tool(t.host(""), {"check"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "5А/ученик.txt:3: «Иванов» уже записан в строке 1\nПовреждений: 1.\n");
}

}  // namespace
}  // namespace classbook::testing
