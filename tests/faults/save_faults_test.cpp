// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Saving and registering when the data tree fights back: a read-only sheet or directory, a
// full disk. The program stops with the run-time stop's number and what was on disk stays
// as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include "fault_tree.hpp"
#include "file_size_limit.hpp"
#include "roads.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;

std::vector<Input> save_grades(const std::string& grades) {
  return keys({fill_form("5А", "Иванов", "физика", grades), save()});
}

// The place named in a stop message is a source file of the program and a line.
void expect_stop(const Session& s, int code) {
  EXPECT_EQ(s.exit_code(), code) << s.dump();
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  EXPECT_EQ(s.stop_message().rfind(std::string("Runtime error ") + number + " at src/", 0), 0u)
      << s.stop_message();
}

TEST(SaveFaults, ReadOnlySheetStopsWithFiveAndKeepsTheSheet) {
  Session s;
  register_tree(s);
  const std::string before = s.raw("5А/физика/Иванов.txt");
  Immutable locked(s.root() / u8"5А" / u8"физика" / u8"Иванов.txt");
  if (!locked.ok()) GTEST_SKIP() << "this file system can't make a file immutable";
  s.run(save_grades("4 4"));
  expect_stop(s, 5);
  EXPECT_EQ(s.raw("5А/физика/Иванов.txt"), before);
}

// Past the file-size limit, as on a full disk: 101, and the sheet as it was.
TEST(SaveFaults, FullDiskStopsWith101) {
  Session s;
  register_tree(s);
  const auto before = snapshot(s.root());
  {
    FileSizeLimit limit(10);  // the sheet's size: the save makes it longer
    s.run(save_grades("3"));
  }
  expect_stop(s, 101);
  EXPECT_EQ(snapshot(s.root()), before);
}

// With the tree gone, the subject's teacher directory is missing like any other: told on
// screen, and nothing is made, inside or around.
TEST(SaveFaults, DataTreeGoneIsToldAndNothingIsMade) {
  Session s(Session::Nested{});
  fs::remove_all(s.root());
  const auto around = snapshot(s.outside());
  s.run(keys({teacher_form(), line("Петров"), line("математика")}));
  EXPECT_EQ(s.row(24).rfind(" Нет каталога учителей предмета", 0), 0u) << s.dump();
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_FALSE(fs::exists(s.root()));
  EXPECT_EQ(snapshot(s.outside()), around);
}

TEST(SaveFaults, ReadOnlyClassDirectoryStopsRegistrationWithFive) {
  Session s;
  register_tree(s);
  const auto before = snapshot(s.root());
  Immutable locked(s.root() / u8"5А");
  if (!locked.ok()) GTEST_SKIP() << "this file system can't make a directory immutable";
  // A new subject needs a new directory in the class.
  s.run(add_student("5А", "Петров", {"химия"}));
  expect_stop(s, 5);
  EXPECT_EQ(snapshot(s.root()), before);
}

TEST(SaveFaults, ReadOnlyClassListStopsRegistrationWithFive) {
  Session s;
  register_tree(s);
  const auto before = snapshot(s.root());
  Immutable locked(s.root() / u8"5А" / u8"ученик.txt");
  if (!locked.ok()) GTEST_SKIP() << "this file system can't make a file immutable";
  // Refused before his sheets are made: no student with sheets but no line in the list.
  s.run(add_student("5А", "Петров", {"физика", "химия"}));
  expect_stop(s, 5);
  EXPECT_EQ(snapshot(s.root()), before);
  // One who is listed already needs no new line: a subject is added to him.
  s.run(add_student("5А", "Иванов", {"химия"}));
  EXPECT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.read("5А/химия/Иванов.txt"), "Иванов\r\n");
  EXPECT_EQ(s.read("5А/ученик.txt"), "Иванов\r\n");
}

TEST(SaveFaults, ReadOnlyTeacherListStopsWithFive) {
  Session s;
  register_tree(s);
  Immutable locked(s.root() / u8"Учителя" / u8"математ" / u8"учитель.txt");
  if (!locked.ok()) GTEST_SKIP() << "this file system can't make a file immutable";
  s.run(add_teacher("Сидоров", "математика"));
  expect_stop(s, 5);
  EXPECT_EQ(s.read("Учителя/математ/учитель.txt"), "Петров   ");
}

// Too many open files is the environment's failure, not a missing class or sheet: the
// checks before the write stop with 4, and nothing is written. Once with the tree's root
// still to be opened, once with it open (a view ran first).
TEST(SaveFaults, TooManyOpenFilesStopsWithFourBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    std::vector<Input> keys;
  } writes[] = {
      {"save grades", save_grades("4")},
      {"register a student", add_student("5а", "Петров", {"физика", "химия"})},
      {"register a teacher", add_teacher("Сидоров", "математика")},
  };
  for (const auto& write : writes) {
    for (const bool root_open : {false, true}) {
      SCOPED_TRACE(std::string(write.name) + (root_open ? ", the root open" : ""));
      Session s;
      register_tree(s);
      // The program runs once before the limit even so: UBSan checks a virtual call's
      // object through a pipe the first time it meets its type, and no pipe can be opened.
      s.run(root_open ? grades_of("5А", "физика", "Иванов") : std::vector<Input>{});
      const auto before = snapshot(s.root());
      {
        NoFileCanBeOpened limit;
        s.run(write.keys);
      }
      expect_stop(s, 4);
      EXPECT_EQ(snapshot(s.root()), before);
    }
  }
}

// Characters code page 866 has no place for never reach a name or a record.
TEST(BadKeys, CharactersCodePage866LacksAreIgnoredInPrompts) {
  Session s;
  register_tree(s);
  s.run(add_teacher("Си€до😀ров", "мате\u0100матика"));
  EXPECT_EQ(s.read("Учителя/математ/учитель.txt"), "Петров   Сидоров   ");
  s.run(keys({save_grades("5\u20ac 4")}));
  EXPECT_EQ(s.read("5А/физика/Иванов.txt"), "Иванов\r\n 5 5 4");
}

}  // namespace
}  // namespace classbook::testing
