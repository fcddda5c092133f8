// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// marks: a lesson typed at a terminal or through a pipe, or taken from a file, leaves the
// sheets exactly as classbook's own saves of the same entries do, and notes each in the
// journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "lesson_run.hpp"
#include "roads.hpp"

namespace classbook::testing {
namespace {

// Иванов has marks already; Петров no физика sheet; Сидорова an empty one; Александров's
// sheet is named by his first 8 letters.
void prepare(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\nПетров\r\nСидорова\r\nАлександров\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5 4");
  s.file("5А/физика/Сидорова.txt", "Сидорова\r\n");
  s.file("5А/физика/Александ.txt", "Александров\r\n");
  s.file("5А/алгебра/Петров.txt", "Петров\r\n 3");
}
void prepare(TempTree& t) {
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров\r\nСидорова\r\nАлександров\r\n"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4"));
  t.file("5А/физика/Сидорова.txt", cp("Сидорова\r\n"));
  t.file("5А/физика/Александ.txt", cp("Александров\r\n"));
  t.file("5А/алгебра/Петров.txt", cp("Петров\r\n 3"));
}

// The files of the tree but the companion's journal, byte for byte.
std::map<std::string, std::string> records(const std::vector<std::string>& listing,
                                           const std::function<std::string(std::string)>& raw,
                                           const std::function<bool(std::string)>& is_file) {
  std::map<std::string, std::string> out;
  for (const std::string& path : listing)
    if (path != ".classbook.journal" && is_file(path)) out[path] = raw(path);
  return out;
}
std::map<std::string, std::string> records(const TempTree& t) {
  return records(
      t.listing(), [&](const std::string& p) { return t.raw(p); },
      [&](const std::string& p) { return std::filesystem::is_regular_file(t.host(p)); });
}
std::map<std::string, std::string> records(const Session& s) {
  return records(
      s.listing(), [&](const std::string& p) { return s.raw(p); },
      [&](const std::string& p) {
        return std::filesystem::is_regular_file(
            s.root() / std::filesystem::path(std::u8string(p.begin(), p.end())));
      });
}

std::vector<nlohmann::json> journal_of(const TempTree& t) {
  std::vector<nlohmann::json> out;
  std::istringstream in(t.raw(".classbook.journal"));
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

struct Lesson {
  const char* name;
  Typed how;
  std::string input;
  std::vector<std::pair<std::string, std::string>> saved;  // student, entries
  int given;
};

class TypedLesson : public ::testing::TestWithParam<Lesson> {};

TEST_P(TypedLesson, LeavesTheSheetsAsClassbooksSavesOfTheSameEntries) {
  const Lesson& lesson = GetParam();
  Session by_hand;
  prepare(by_hand);
  for (const auto& [student, entries] : lesson.saved) {
    by_hand.run(keys({fill_form("5А", student, "физика", entries), save()}));
    ASSERT_FALSE(by_hand.ended()) << by_hand.stop_message();
  }

  TempTree t;
  prepare(t);
  const ToolRun run = run_typed(t.root(), {"marks", "5а", "ФИЗИКА"}, lesson.input, lesson.how);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(records(t), records(by_hand));

  // Each student is shown with what his sheet holds; a wrong entry is asked again, once.
  EXPECT_NE(run.out.find("1/4 Иванов: 5 4"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2/4 Петров — нет листа по предмету «физика», пропущен"),
            std::string::npos);
  EXPECT_NE(run.out.find("«6» — отметки бывают от 1 до 5; ещё раз"), std::string::npos);
  EXPECT_NE(run.out.find("«Н» — пишется строчными буквами: «н»; ещё раз"), std::string::npos);
  EXPECT_NE(run.out.find("Записи получили учеников: " + std::to_string(lesson.given) + " из 4."),
            std::string::npos)
      << run.out;
  EXPECT_EQ(journal_of(t).size(), lesson.saved.size());
}

INSTANTIATE_TEST_SUITE_P(
    Input, TypedLesson,
    ::testing::Values(
        // A pipe: a wrong entry, a skipped student, the end of the input after the last one.
        Lesson{"Pipe",
               Typed::Pipe,
               "6\nН\n5  н\n\n4+\tзач\n",
               {{"Иванов", "5 н"}, {"Александров", "4+ зач"}},
               2},
        // A terminal, echoing what is typed, and Ctrl-D before the last student.
        Lesson{"Terminal",
               Typed::Terminal,
               "6\nН\n5 н\n3-\n\x04",
               {{"Иванов", "5 н"}, {"Сидорова", "3-"}},
               2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Marks, JournalLinesSayWhoWhenWhatAndChainByHash) {
  TempTree t;
  prepare(t);
  ASSERT_EQ(run_typed(t.root(), {"marks", "5А", "физика"}, "5 4\n\nн\n", Typed::Pipe).exit_code, 0);
  const auto lines = journal_of(t);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["command"], "marks");
  EXPECT_EQ(lines[0]["file"], "5А\\физика\\Иванов.txt");
  EXPECT_EQ(lines[0]["student"], "Иванов");
  EXPECT_EQ(lines[0]["appended"], " 5 4");
  EXPECT_EQ(lines[1]["appended"], " н");
  EXPECT_EQ(lines[0]["prev"], std::string(64, '0'));
  // The time carries its offset: 2026-12-26T09:15:00+03:00.
  EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 25u);
  EXPECT_FALSE(lines[0]["user"].get<std::string>().empty());
  EXPECT_FALSE(lines[0]["host"].get<std::string>().empty());
  // The second line holds the SHA-256 of the first.
  const std::string raw = t.raw(".classbook.journal");
  const std::string first = raw.substr(0, raw.find('\n'));
  FILE* pipe = ::popen(("printf '%s' '" + first + "' | sha256sum").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char hex[65] = {};
  ASSERT_EQ(std::fread(hex, 1, 64, pipe), 64u);
  ::pclose(pipe);
  EXPECT_EQ(lines[1]["prev"], std::string(hex));
}

// ---- --from FILE

TEST(MarksFromFile, WritesEveryLineOfAGoodFile) {
  Session by_hand;
  prepare(by_hand);
  for (const auto& [student, entries] :
       std::vector<std::pair<std::string, std::string>>{{"Иванов", "5 4+"}, {"Александров", "н"}})
    by_hand.run(keys({fill_form("5А", student, "физика", entries), save()}));

  TempTree t;
  prepare(t);
  // A spreadsheet's CSV: a byte order mark, quotes, CR LF; Tab too; a name in other letter
  // case; a student with nothing to write.
  t.file("lesson.csv", "\xEF\xBB\xBF\"Иванов\";\"5 4+\"\r\nсидорова;\r\n\r\nАлександров\tн\r\n");
  const ToolRun run = run_tool(t.root(), {"marks", "5А", "физика", "--from", "lesson.csv"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::filesystem::remove(t.host("lesson.csv"));
  EXPECT_EQ(records(t), records(by_hand));
  EXPECT_EQ(run.out, "Записи получили учеников: 2 из 3.\n");
  EXPECT_EQ(journal_of(t).size(), 2u);
}

struct BadLine {
  const char* name;
  std::string line;
  std::string why;
};

class MarksFromBadFile : public ::testing::TestWithParam<BadLine> {};

TEST_P(MarksFromBadFile, RefusesTheWholeFileAndWritesNothing) {
  TempTree t;
  prepare(t);
  t.file("lesson.csv", "Иванов;5\n" + GetParam().line + "\nСидорова;4\n");
  const auto before = records(t);
  const ToolRun run = run_tool(t.root(), {"marks", "5А", "физика", "--from", "lesson.csv"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("lesson.csv:2: " + GetParam().why), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ничего не записано"), std::string::npos);
  EXPECT_EQ(records(t), before);
  EXPECT_FALSE(t.exists(".classbook.journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MarksFromBadFile,
    ::testing::Values(BadLine{"NotInClassList", "Орлов;5", "«Орлов» нет в списке класса"},
                      BadLine{"NoSheet", "Петров;5", "у «Петров» нет листа по предмету"},
                      BadLine{"WrongEntry", "Александров;5 7", "«7» — отметки бывают от 1 до 5"},
                      BadLine{"UnknownEntry", "Александров;отл", "«отл» — такой записи"},
                      BadLine{"NoSeparator", "Александров 5", "нет «;» или табуляции"},
                      BadLine{"Twice", "иванов;4", "«Иванов» уже был в строке 1"},
                      BadLine{"NotUtf8", cp("Александров;5"), "не UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A kill in the middle of a lesson

TEST(MarksKilled, LeavesEveryAnsweredStudentsEntriesWholeAndNoneTorn) {
  constexpr int kStudents = 30;
  for (const int after_ms : {10, 20, 35, 60, 100}) {
    TempTree t;
    std::string list, input;
    for (int i = 0; i < kStudents; ++i) {
      const std::string name = "Ученик" + std::to_string(i);
      list += name + "\r\n";
      t.file("5А/физика/" + name + ".txt", cp(name + "\r\n 4"));
      input += "5 н 3-\n";
    }
    t.file("5А/ученик.txt", cp(list));
    pid_t pid;
    int feed, out, err;
    ASSERT_TRUE(start_tool(t.root(), {"marks", "5А", "физика"}, Typed::Pipe, pid, feed, out, err));
    [[maybe_unused]] const ssize_t written = ::write(feed, input.data(), input.size());
    ::usleep(static_cast<useconds_t>(after_ms) * 1000);
    ::kill(pid, SIGKILL);
    wait_exit(pid);
    for (int fd : {feed, out, err}) ::close(fd);

    // The students answered are the first ones of the list, each with the whole record.
    int answered = 0;
    for (int i = 0; i < kStudents; ++i) {
      const std::string name = "Ученик" + std::to_string(i);
      const std::string sheet = t.raw("5А/физика/" + name + ".txt");
      if (sheet == cp(name + "\r\n 4 5 н 3-")) {
        EXPECT_EQ(answered, i) << "a student after one left unanswered got entries";
        ++answered;
      } else {
        EXPECT_EQ(sheet, cp(name + "\r\n 4")) << "torn at " << after_ms << " ms";
      }
    }
    // Each record is in the journal, whole, but the last one when the kill fell between them.
    const std::string journal = t.exists(".classbook.journal") ? t.raw(".classbook.journal") : "";
    const auto lines = static_cast<int>(std::count(journal.begin(), journal.end(), '\n'));
    EXPECT_TRUE(journal.empty() || journal.back() == '\n');
    EXPECT_TRUE(lines == answered || lines + 1 == answered) << lines << " of " << answered;
    EXPECT_EQ(run_tool(t.root(), {"history"}).exit_code, 0);
  }
}

}  // namespace
}  // namespace classbook::testing
