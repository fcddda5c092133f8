// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The writers' lock: a lock file that can't be used, the wait for another writer told to the
// tree, the writes of a tree under a lock it holds, and what cut-short writers left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "file_tree.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;
using runtime::Reason;

void append(files::DataTree& tree, std::string_view path, std::string_view text) {
  files::TextFile f(tree);
  f.open_for_append(path);
  f.write_text(text);
  f.close_file();
}

// Whatever stands in the lock's place, the save stops with 5 before it writes, and the stop
// names the lock file and what is wrong with it.
TEST(Locks, ALockFileThatCantBeUsedIsAStopThatSaysWhy) {
  struct Case {
    const char* name;
    void (*spoil)(TempTree&);
    Reason reason;
  };
  const Case cases[] = {
      {"directory", [](TempTree& t) { t.dir("d/.classbook.lock"); }, Reason::Directory},
      {"link", [](TempTree& t) { fs::create_symlink("other.txt", t.host("d/.classbook.lock")); },
       Reason::Link},
      {"dangling link",
       [](TempTree& t) { fs::create_symlink("nowhere", t.host("d/.classbook.lock")); },
       Reason::Link},
      {"FIFO",
       [](TempTree& t) { ASSERT_EQ(::mkfifo(t.host("d/.classbook.lock").c_str(), 0666), 0); },
       Reason::NotRegular},
      {"no access",
       [](TempTree& t) {
         t.file("d/.classbook.lock", "");
         fs::permissions(t.host("d/.classbook.lock"), fs::perms::none);
       },
       Reason::NoAccess},
  };
  ::alarm(20);  // a lock taken on a FIFO that waited would hang the test
  for (const Case& c : cases) {
    if (c.reason == Reason::NoAccess && ::geteuid() == 0) continue;  // root opens it anyway
    SCOPED_TRACE(c.name);
    TempTree t;
    t.file("d/sheet.txt", "name\r\n");
    t.file("d/other.txt", "");
    c.spoil(t);
    try {
      append(t.tree(), "d\\sheet.txt", " 5");
      ADD_FAILURE() << "no stop";
    } catch (const runtime::Stop& stop) {
      EXPECT_EQ(stop.code, 5);
      EXPECT_EQ(stop.operation, runtime::Operation::Lock);
      EXPECT_EQ(stop.path, "d/.classbook.lock");
      EXPECT_EQ(stop.reason, c.reason);
      EXPECT_NE(stop.explanation().find("d/.classbook.lock"), std::string::npos)
          << stop.explanation();
    }
    EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n");
  }
  ::alarm(0);
}

// Another process holds the lock for `hold`; the save waits for it, and the tree is told of
// the wait only when it lasts longer than half a second.
std::vector<bool> told_while_held(std::chrono::milliseconds hold, std::string& sheet) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  int ready[2];
  if (::pipe(ready) != 0) return {};
  const pid_t holder = ::fork();
  if (holder == 0) {
    files::DataTree tree(t.root());
    {
      const files::DirectoryLock held(tree, "d");
      if (::write(ready[1], "x", 1) != 1) ::_exit(2);
      std::this_thread::sleep_for(hold);
    }
    ::_exit(0);
  }
  char byte;
  if (::read(ready[0], &byte, 1) != 1) return {};
  std::vector<bool> told;
  t.tree().on_lock_wait([&](bool waiting) {
    told.push_back(waiting);
    if (waiting) sheet = t.raw("d/sheet.txt");  // nothing saved while the notice shows
  });
  append(t.tree(), "d\\sheet.txt", " 5");
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  sheet += "|" + t.raw("d/sheet.txt");
  return told;
}

TEST(Locks, ALongWaitForAnotherWriterIsToldAndItsEnd) {
  std::string sheet;
  EXPECT_EQ(told_while_held(std::chrono::milliseconds(1200), sheet),
            (std::vector<bool>{true, false}));
  EXPECT_EQ(sheet, "name\r\n|name\r\n 5");
  sheet.clear();
  EXPECT_EQ(told_while_held(std::chrono::milliseconds(50), sheet), std::vector<bool>{});
  EXPECT_EQ(sheet, "|name\r\n 5");
}

// While a tree holds a directory's lock, its own writes there go on (another tree's wait:
// see TreeFiles); the lock is let go with the outer hold.
TEST(Locks, WritesOfTheTreeHoldingTheLockGoOn) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  ::alarm(20);
  {
    const files::DirectoryLock held(t.tree(), "d");
    const files::DirectoryLock again(t.tree(), "d");
    append(t.tree(), "d\\sheet.txt", " 5");
    files::TextFile f(t.tree());
    f.create_new("d\\new.txt");
    f.write_line("new");
    f.close_file();
  }
  files::DataTree other(t.root());
  append(other, "d\\sheet.txt", " 4");
  ::alarm(0);
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 5 4");
  EXPECT_EQ(t.raw("d/new.txt"), "new\r\n");
}

// A tree holding several locks lets each go with its last holder, in whatever order, and a
// directory reached through a link shares the hold its own path took: no write of the tree
// waits for the tree itself, and another tree's writer finds each lock free once it is let go.
TEST(Locks, EachHoldGoesWithItsLastHolderAndALinkSharesIt) {
  TempTree t;
  for (const char* dir : {"a", "b", "c"}) t.file(std::string(dir) + "/sheet.txt", "name\r\n");
  fs::create_directory_symlink("b", t.host("l"));
  files::DataTree other(t.root());
  ::alarm(20);  // a write that waits for its own tree never ends
  {
    std::optional<files::DirectoryLock> a, b, c;
    a.emplace(t.tree(), "a");
    b.emplace(t.tree(), "b");
    c.emplace(t.tree(), "c");
    append(t.tree(), "l\\sheet.txt", " 5");
    b.reset();
    append(other, "b\\sheet.txt", " 4");
    append(t.tree(), "a\\sheet.txt", " 3");
    append(t.tree(), "c\\sheet.txt", " 2");
    a.reset();
    append(other, "a\\sheet.txt", " 1");
    b.emplace(t.tree(), "b");  // a hold taken again, in the room the first one left
    append(t.tree(), "l\\sheet.txt", " 0");
  }
  append(other, "c\\sheet.txt", " 9");
  append(other, "b\\sheet.txt", " 8");
  ::alarm(0);
  EXPECT_EQ(t.raw("a/sheet.txt"), "name\r\n 3 1");
  EXPECT_EQ(t.raw("b/sheet.txt"), "name\r\n 5 4 0 8");
  EXPECT_EQ(t.raw("c/sheet.txt"), "name\r\n 2 9");
}

// The first lock of a directory removes what writers killed in the middle of a save left;
// nothing else there is touched.
TEST(Locks, TheFirstHolderRemovesLeftOverTemporaryFiles) {
  TempTree t;
  t.file("d/sheet.txt", "name\r\n");
  t.file("d/.classbook-Ab12Cd.tmp", "name\r\n 5 4 3");
  t.file("d/.classbook-x.tmp", "");
  t.file("d/.classbook-keep.txt", "kept");
  t.file("d/other.tmp", "kept");
  t.dir("d/.classbook-dir.tmp");
  t.file("e/.classbook-Zz99zz.tmp", "not in the saved directory");
  append(t.tree(), "d\\sheet.txt", " 5");
  EXPECT_FALSE(t.exists("d/.classbook-Ab12Cd.tmp"));
  EXPECT_FALSE(t.exists("d/.classbook-x.tmp"));
  EXPECT_EQ(t.raw("d/.classbook-keep.txt"), "kept");
  EXPECT_EQ(t.raw("d/other.tmp"), "kept");
  EXPECT_TRUE(fs::is_directory(t.host("d/.classbook-dir.tmp")));
  EXPECT_TRUE(t.exists("e/.classbook-Zz99zz.tmp"));
  EXPECT_EQ(t.raw("d/sheet.txt"), "name\r\n 5");
}

// A new file's name is decided under the lock: made meanwhile in another letter case, the
// file is kept as that other writer made it, and no second one appears.
TEST(Locks, ANewFileMadeMeanwhileInAnotherCaseIsKept) {
  TempTree t;
  t.dir("d");
  files::TextFile late(t.tree());
  late.create_new("d\\Dupla.txt");
  late.write_line("Dupla");
  files::DataTree other(t.root());
  files::TextFile early(other);
  early.create_new("d\\dupla.txt");
  early.write_line("dupla");
  early.close_file();
  late.close_file();
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"d", "d/dupla.txt"}));
  EXPECT_EQ(t.raw("d/dupla.txt"), "dupla\r\n");
}

}  // namespace
}  // namespace classbook::testing
