// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names, as tools that look after a whole tree use it: listings with
// kinds, the writers' lock of a directory, and replacing a file's whole content.
#include <gtest/gtest.h>

#include <atomic>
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

TEST(TreeFiles, ReplaceIfUnchangedReplacesOnlyWhatWasRead) {
  TempTree t;
  t.file("list.txt", "old");
  EXPECT_FALSE(files::replace_file_if_unchanged(t.tree(), "list.txt", "other", "new"));
  EXPECT_EQ(t.raw("list.txt"), "old");
  EXPECT_TRUE(files::replace_file_if_unchanged(t.tree(), "list.txt", "old", "new"));
  EXPECT_EQ(t.raw("list.txt"), "new");
  // A missing file holds nothing.
  EXPECT_TRUE(files::replace_file_if_unchanged(t.tree(), "fresh.txt", "", "made"));
  EXPECT_EQ(t.raw("fresh.txt"), "made");
  // Only the lock file is left beside them.
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"fresh.txt", "list.txt"}));
}

// A listed directory's files are read by their names in it, whole or cut at the most wanted,
// into a room that the next file reuses; a name that is no file of it is refused as the
// whole path would be.
TEST(TreeFiles, AListedDirectoryReadsItsFilesByName) {
  TempTree t;
  t.file("d/long.txt", "a longer content");
  t.file("d/short.txt", "short");
  t.file("d/empty.txt", "");
  t.dir("d/sub.txt");
  t.file("top.txt", "top");
  files::ListedDirectory d(t.tree(), "d");
  EXPECT_EQ(d.take_entries(),
            (std::vector<DirEntry>{{"empty.txt", EntryKind::Regular},
                                   {"long.txt", EntryKind::Regular},
                                   {"short.txt", EntryKind::Regular},
                                   {"sub.txt", EntryKind::Directory}}));
  std::string bytes;
  d.read_file_start("long.txt", 100, bytes);
  EXPECT_EQ(bytes, "a longer content");
  d.read_file_start("short.txt", 100, bytes);
  EXPECT_EQ(bytes, "short");
  d.read_file_start("long.txt", 8, bytes);
  EXPECT_EQ(bytes, "a longer");
  d.read_file_start("empty.txt", 100, bytes);
  EXPECT_EQ(bytes, "");
  const auto refused = [&](std::string_view name) {
    return stop_code([&] { d.read_file_start(name, 100, bytes); });
  };
  EXPECT_EQ(refused("missing.txt"), 2);
  EXPECT_EQ(refused("sub.txt"), 5);
  for (const char* bad : {"", ".", "..", "../top.txt", "sub.txt/x"})
    EXPECT_EQ(refused(bad), 3) << bad;
  // The root listed, as a walk of the tree begins.
  const files::ListedDirectory root(t.tree(), "");
  root.read_file_start("top.txt", 100, bytes);
  EXPECT_EQ(bytes, "top");
  EXPECT_EQ(stop_code([&] { files::ListedDirectory(t.tree(), "d/long.txt"); }), 3);
  EXPECT_EQ(stop_code([&] { files::ListedDirectory(t.tree(), "none"); }), 2);
}

// The lock belongs to the opened lock file, not to the process: while one writer of this
// program holds a directory's lock, another one waits for it, and once the first lets go, the
// second's save goes on from the content the first left.
TEST(TreeFiles, TheDirectoryLockHoldsOffAWriterOfTheSameProgram) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  std::optional<files::DirectoryLock> lock;
  lock.emplace(t.tree(), "d");
  std::atomic<bool> done{false};
  int code = -1;
  std::thread writer([&] {
    files::DataTree tree(t.root());
    code = stop_code([&] {
      files::TextFile f(tree);
      f.open_for_append("d\\sheet.txt");
      f.write_text(" 5");
      f.close_file();
    });
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done) << "the save did not wait for the lock";
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n");
  files::replace_file(t.tree(), "d/sheet.txt", "name\r\n 4", *lock);
  lock.reset();
  writer.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 4 5");
}

}  // namespace
}  // namespace classbook::testing
