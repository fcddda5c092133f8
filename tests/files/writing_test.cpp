// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Writing text files: everything reaches the file at close_file, appending removes the
// Ctrl-Z that ends a DOS file, and a stop elsewhere leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fault_host.hpp"
#include "file_tree.hpp"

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

TEST(Writing, ReadThenAppendedOpensNothingWhereThereIsNoFileToAppendTo) {
  TempTree t;
  t.dir("sub");
  TextFile f(t.tree());
  EXPECT_FALSE(f.try_open_to_read_and_append("sub/none.txt"));
  EXPECT_FALSE(f.try_open_to_read_and_append("none/list.txt"));
  EXPECT_FALSE(f.try_open_to_read_and_append("sub"));
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(t.listing(), std::vector<std::string>{"sub"});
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

// Several directories made at once: each one there already under another spelling is kept,
// and the names made in one directory go on disk with it once, after the last made there.
TEST(MakingDirectories, SeveralAtOnceKeepWhatIsThereAndSyncEachParentOnce) {
  FaultHost faults;
  TempTree t;
  t.use_host(faults.host());
  t.dir("sub/C");
  t.dir("other");
  const std::vector<std::string> paths = {"sub\\a", "sub\\b",   "sub\\c",
                                          "sub\\a", "other\\d", "sub\\e"};
  faults.reset();
  EXPECT_EQ(files::make_dirs_unless_there(t.tree(), paths), 4u);
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"other", "other/d", "sub", "sub/C", "sub/a",
                                                   "sub/b", "sub/e"}));
  EXPECT_EQ(faults.calls(Call::MakeDirectory), 4);
  EXPECT_EQ(faults.calls(Call::Sync), 3) << "sub once for a and b, other once, sub again for e";
}

// A sync that fails is the stop, and so is a name taken by a file; what was made before stays.
TEST(MakingDirectories, SeveralAtOnceStopOnAFailedSyncOrATakenName) {
  FaultHost faults;
  TempTree t;
  t.use_host(faults.host());
  t.dir("sub");
  t.file("sub/taken", "");
  faults.fail(Call::Sync, 1, Fault::IoError);
  try {
    files::make_dirs_unless_there(t.tree(), {"sub\\a", "sub\\b"});
    ADD_FAILURE() << "no stop";
  } catch (const runtime::Stop& stop) {
    EXPECT_EQ(stop.code, 101);
  }
  faults.reset();
  try {
    files::make_dirs_unless_there(t.tree(), {"sub\\c", "sub\\taken"});
    ADD_FAILURE() << "no stop";
  } catch (const runtime::Stop& stop) {
    EXPECT_EQ(stop.code, 5);
  }
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"sub", "sub/a", "sub/b", "sub/c", "sub/taken"}));
  EXPECT_EQ(faults.calls(Call::Sync), 1) << "what was made before the stop is synced still";
}

}  // namespace
}  // namespace classbook::testing
