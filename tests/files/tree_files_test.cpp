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
