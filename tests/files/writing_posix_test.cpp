// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Writing text files from several processes at once: every record whole and once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_tree.hpp"

namespace classbook::testing {
namespace {

using files::TextFile;

// One appender's record: who wrote it and which it was, ended by a Ctrl-Z.
std::string appended_record(int writer, int n) {
  char text[16];
  std::snprintf(text, sizeof text, " %d:%03d\x1a", writer, n);
  return text;
}

// A file read by lines from the opening that then appends to it (an opening the Linux host holds
// open to the write) gets the whole of what it held
// and the new line, however far it was read, whether the opening took the directory's lock
// itself or shared one held already, and whether the name was spelled as it is on disk.
TEST(Writing, ReadThenAppendedOnOneOpeningKeepsWhatItHeld) {
  for (const bool held : {false, true})
    for (const char* typed : {"sub/list.txt", "SUB/LIST.TXT"}) {
      SCOPED_TRACE(std::string(typed) + (held ? ", lock held" : ", lock taken"));
      TempTree t;
      t.dir("sub");
      t.file("sub/list.txt", "first\r\nsecond\r\nthird");
      std::optional<files::DirectoryLock> lock;
      if (held) lock.emplace(t.tree(), "sub");
      TextFile f(t.tree());
      ASSERT_TRUE(f.try_open_to_read_and_append(typed));
      EXPECT_EQ(f.read_line(), "first");
      EXPECT_EQ(f.read_line(), "second");
      EXPECT_EQ(f.read_line(), "third");
      EXPECT_TRUE(f.skip_blanks_at_end());
      f.start_line();
      f.write_line("fourth");
      f.close_file();
      EXPECT_EQ(t.raw("sub/list.txt"), "first\r\nsecond\r\nthird\r\nfourth\r\n");

      ASSERT_TRUE(f.try_open_to_read_and_append(typed));
      EXPECT_EQ(f.read_line(), "first");
      f.write_line("never");
      f.close_unwritten();
      EXPECT_FALSE(f.is_open());
      EXPECT_EQ(t.raw("sub/list.txt"), "first\r\nsecond\r\nthird\r\nfourth\r\n");
    }
}

TEST(Writing, TwoAppendersNeverInterleaveTheirRecords) {
  TempTree t;
  t.file("list.txt", "");
  TextFile first(t.tree()), second(t.tree());
  first.open_for_append("list.txt");
  second.open_for_append("list.txt");
  first.write_text("Петров");
  second.write_text("Сидоров");
  first.write_text("   ");
  second.write_text("   ");
  second.close_file();
  first.close_file();
  EXPECT_EQ(t.raw("list.txt"), "Сидоров   Петров   ");

  // Programs appending at the same moment, each record ending in the Ctrl-Z the next append
  // removes: only the writers' lock keeps one program's removal of the Ctrl-Z (or its whole
  // read-modify-write of the file) from cutting or dropping the record another just wrote.
  t.file("list.txt", "");
  constexpr int kWriters = 4, kRecords = 60;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      try {
        for (int n = 0; n < kRecords; ++n) {
          TextFile f(t.tree());
          f.open_for_append("list.txt");
          f.write_text(appended_record(w, n));
          f.close_file();
        }
      } catch (...) {
        failed = 1;
      }
      ::_exit(failed);
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Every record whole and once, each writer's in its own order, one Ctrl-Z at the end.
  std::string file = t.raw("list.txt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.back(), '\x1a');
  file.pop_back();
  std::vector<int> next(kWriters, 0);
  std::istringstream records(file);
  for (std::string record; records >> record;) {
    int writer = -1, n = -1;
    ASSERT_EQ(std::sscanf(record.c_str(), "%d:%d", &writer, &n), 2) << record;
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << record;
    EXPECT_EQ(" " + record + "\x1a", appended_record(writer, n)) << "a record cut";
    EXPECT_EQ(n, next[writer]) << "writer " << writer << " lost a record";
    next[writer] = n + 1;
  }
  EXPECT_EQ(next, std::vector<int>(kWriters, kRecords));
}

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A save puts a new file in the old one's place: it keeps the old one's permissions, those
// the umask would take from a new file too, and the directory's lock file lets in whoever may
// write in the directory.
TEST(Writing, ASaveKeepsThePermissionsAndTheLockFollowsTheDirectory) {
  for (const mode_t mode : {0604, 0666, 0600}) {
    SCOPED_TRACE(mode);
    TempTree t;
    t.file("d/sheet.txt", "name\r\n");
    ::chmod(t.host("d/sheet.txt").c_str(), mode);
    ::chmod(t.host("d").c_str(), 0775);
    files::TextFile f(t.tree());
    f.open_for_append("d\\sheet.txt");
    f.write_text(" 5");
    f.close_file();
    EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 5");
    EXPECT_EQ(mode_of(t.host("d/sheet.txt")), mode);
    EXPECT_EQ(mode_of(t.host("d/.classbook.lock")), 0664u);
  }
}

// An append is made on the file as it is when it is written, not as it was opened: another
// program may have added to it in place, or renamed a new file over it, meanwhile.
TEST(Writing, AnAppendGoesOnTheFileAsItIsAtTheWrite) {
  struct Case {
    const char* name;
    void (*meanwhile)(TempTree&);
  };
  const Case cases[] = {
      {"added to in place",
       [](TempTree& t) {
         std::ofstream(t.host("d/sheet.txt"), std::ios::app | std::ios::binary) << " 4";
       }},
      // The opening holds the directory's lock to the write: only a writer of the same tree
      // can put a new file there meanwhile.
      {"replaced",
       [](TempTree& t) {
         const files::DirectoryLock held(t.tree(), "d");
         files::replace_file(t.tree(), "d/sheet.txt", "name\r\n 4", held);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree t;
    t.file("d/sheet.txt", "name\r\n");
    files::TextFile f(t.tree());
    f.open_for_append("d\\sheet.txt");
    f.write_text(" 5");
    c.meanwhile(t);
    f.close_file();
    EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 4 5");
  }
}

// Another program's write waits from the appending opening to its write, so that neither
// record is lost: the file read at the opening is the file written.
TEST(Writing, AnAppendHoldsTheLockFromItsOpening) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ::alarm(20);
  const pid_t appender = ::fork();
  ASSERT_GE(appender, 0);
  if (appender == 0) {
    files::DataTree its(t.root());
    files::TextFile f(its);
    f.open_for_append("d\\sheet.txt");
    f.write_text(" 5");
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "!", 1);
    ::usleep(200 * 1000);
    f.close_file();
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  files::TextFile g(t.tree());
  g.open_for_append("d\\sheet.txt");
  g.write_text(" 4");
  g.close_file();
  int status = 0;
  ::waitpid(appender, &status, 0);
  ::alarm(0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 5 4");
}

}  // namespace
}  // namespace classbook::testing
