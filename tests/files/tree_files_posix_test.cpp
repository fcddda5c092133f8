// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names, with what only POSIX has: FIFOs and symbolic links in a listing,
// and another process waiting for a directory's lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "file_tree.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;
using files::DirEntry;
using files::EntryKind;

TEST(TreeFiles, ListsEntriesSortedWithTheirKinds) {
  TempTree t(TempTree::Nested{});
  t.file("b.txt", "b");
  t.dir("a");
  ASSERT_EQ(::mkfifo(t.host("fifo").c_str(), 0666), 0);
  fs::create_symlink("a", t.host("to_a"));
  fs::create_symlink("../..", t.host("out"));
  fs::create_symlink("nowhere", t.host("dangling"));
  const std::vector<DirEntry> want = {
      {"a", EntryKind::Directory}, {"b.txt", EntryKind::Regular}, {"dangling", EntryKind::Other},
      {"fifo", EntryKind::Other},  {"out", EntryKind::Other},     {"to_a", EntryKind::Directory}};
  EXPECT_EQ(files::list_directory(t.tree(), ""), want);
  EXPECT_EQ(files::list_directory(t.tree(), "to_a"), std::vector<DirEntry>{});
  for (const char* bad : {"..", "a/..", "/a", "a//b", "."})
    EXPECT_EQ(stop_code([&] { files::list_directory(t.tree(), bad); }), 3) << bad;
  EXPECT_EQ(stop_code([&] { files::list_directory(t.tree(), "out"); }), 5);
  EXPECT_EQ(stop_code([&] { files::read_file(t.tree(), "fifo"); }), 5);
  EXPECT_EQ(files::read_file(t.tree(), "b.txt"), "b");
}

// While a tool holds a directory's lock, a program saving there waits; once it lets go, the
// save goes on from the content the tool left.
TEST(TreeFiles, TheDirectoryLockHoldsOffOtherWriters) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  // The writer is forked before the lock is taken: a child would share the lock it inherits.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    char byte;
    if (::read(go[0], &byte, 1) != 1) ::_exit(2);
    files::DataTree tree(t.root());
    files::TextFile f(tree);
    f.open_for_append("d\\sheet.txt");
    f.write_text(" 5");
    f.close_file();
    ::_exit(0);
  }
  std::optional<files::DirectoryLock> lock;
  lock.emplace(t.tree(), "d");
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n") << "the save did not wait for the lock";
  files::replace_file(t.tree(), "d/sheet.txt", "name\r\n 4", *lock);
  lock.reset();
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 4 5");
  ::close(go[0]);
  ::close(go[1]);
}

}  // namespace
}  // namespace classbook::testing
