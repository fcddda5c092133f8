// Writing text files: everything reaches the file at close_file, appending removes the
// Ctrl-Z that ends a DOS file, and a stop elsewhere leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

using files::TextFile;

TEST(Writing, NothingReachesTheFileBeforeCloseFile) {
  TempTree t;
  TextFile f(t.tree());
  f.create_or_truncate("new.txt");
  f.write_text("ab");
  f.write_char('c');
  f.write_line("de");
  EXPECT_EQ(t.raw("new.txt"), "");
  f.close_file();
  EXPECT_EQ(t.raw("new.txt"), "abcde\r\n");
  EXPECT_FALSE(f.is_open());
}

// The old content stays whole until the new one replaces it whole.
TEST(Writing, CreateOrTruncateReplacesTheContentAtCloseFile) {
  TempTree t;
  t.file("old.txt", "old contents");
  TextFile f(t.tree());
  f.create_or_truncate("old.txt");
  f.write_text("new");
  EXPECT_EQ(t.raw("old.txt"), "old contents");
  f.close_file();
  EXPECT_EQ(t.raw("old.txt"), "new");
  f.create_or_truncate("old.txt");
  f.close_file();
  EXPECT_EQ(t.raw("old.txt"), "");
}

// One appender's record: who wrote it and which it was, ended by a Ctrl-Z.
std::string appended_record(int writer, int n) {
  char text[16];
  std::snprintf(text, sizeof text, " %d:%03d\x1a", writer, n);
  return text;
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

TEST(Writing, DestroyedWithoutCloseWritesNothing) {
  TempTree t;
  t.file("sheet.txt", "name\r\n\x1a");
  {
    TextFile f(t.tree());
    f.open_for_append("sheet.txt");
    f.write_text(" 5 4");
  }
  EXPECT_EQ(t.raw("sheet.txt"), "name\r\n\x1a");
  {
    TextFile f(t.tree());
    f.create_or_truncate("other.txt");
    f.write_text("half");
  }
  EXPECT_EQ(t.raw("sheet.txt"), "name\r\n\x1a");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"sheet.txt"})
      << "a file never closed is never made";
}

TEST(Writing, OpeningAnOpenFileClosesItFirst) {
  TempTree t;
  TextFile f(t.tree());
  f.create_or_truncate("a.txt");
  f.write_text("for a");
  f.create_or_truncate("b.txt");
  f.write_text("for b");
  EXPECT_EQ(t.raw("a.txt"), "for a");
  f.open_for_reading("a.txt");
  EXPECT_EQ(t.raw("b.txt"), "for b");
  EXPECT_EQ(f.read_line(), "for a");
}

struct AppendCase {
  const char* what;
  std::string before;
  std::string after;  // after appending "+"
};

class Append : public ::testing::TestWithParam<AppendCase> {};

TEST_P(Append, ContinuesAtTheEndAfterACtrlZInTheLast128Bytes) {
  TempTree t;
  t.file("f.txt", GetParam().before);
  TextFile f(t.tree());
  f.open_for_append("f.txt");
  f.write_text("+");
  f.close_file();
  EXPECT_EQ(t.raw("f.txt"), GetParam().after);
}

const std::string k72(72, 'a'), k128(128, 'b');

INSTANTIATE_TEST_SUITE_P(
    Files, Append,
    ::testing::Values(
        AppendCase{"plain", "abc", "abc+"}, AppendCase{"empty", "", "+"},
        AppendCase{"ctrl_z_at_the_end", "abc\x1a", "abc+"},
        AppendCase{"everything_behind_it_goes", "abc\x1axyz\x1a", "abc+"},
        AppendCase{"ctrl_z_first_of_the_last_128", k72 + "\x1a" + k128.substr(1), k72 + "+"},
        AppendCase{"ctrl_z_before_the_last_128", k72 + "\x1a" + k128, k72 + "\x1a" + k128 + "+"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Paths, ANulEndsThePath) {
  TempTree t;
  TextFile f(t.tree());
  f.create_or_truncate(std::string_view("abc.txt\0junk", 12));
  f.close_file();
  EXPECT_EQ(t.listing(), std::vector<std::string>{"abc.txt"});
}

// Blanks before a dot fill the 8 characters a name keeps, so where the cut falls shows.
TEST(Paths, FileOperationsKeep79CharactersAndDirectoryOperations127) {
  TempTree t;
  t.dir("d");
  const std::string padded = "d\\e" + std::string(122, ' ') + ".abc";  // 129 characters
  TextFile f(t.tree());
  f.create_or_truncate(padded);  // cut at 79, inside the blanks: "d\e"
  f.close_file();
  files::make_dir(t.tree(), "d\\f" + std::string(122, ' ') + ".abc");  // cut at 127: "f.a"
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"d", "d/e", "d/f.a"}));
}

}  // namespace
}  // namespace classbook::testing
