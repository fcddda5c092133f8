// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Creating a new file: it appears with its content or not at all, and never replaces one
// that exists.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_tree.hpp"
#include "file_uses.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;
using files::TextFile;

TEST(CreateNew, MakesTheFileWhole) {
  TempTree t;
  EXPECT_EQ(create_new_of(t, "new.txt"), 0);
  EXPECT_EQ(t.raw("new.txt"), "new");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"new.txt"});
}

TEST(CreateNew, KeepsAFileThatExistsEvenOneItCannotRead) {
  TempTree t;
  t.file("old.txt", "grades");
  fs::permissions(t.host("old.txt"), fs::perms::owner_write);  // 0200
  EXPECT_EQ(create_new_of(t, "OLD.TXT"), 0);
  fs::permissions(t.host("old.txt"), fs::perms::owner_all);
  EXPECT_EQ(t.raw("old.txt"), "grades");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"old.txt"});
}

// A file that appears between the opening and close_file (another program registering the
// same student) is kept too.
TEST(CreateNew, KeepsAFileMadeMeanwhile) {
  TempTree t;
  TextFile f(t.tree());
  f.create_new("sheet.txt");
  f.write_text("mine");
  t.file("sheet.txt", "theirs");
  f.close_file();
  EXPECT_EQ(t.raw("sheet.txt"), "theirs");
}

// A sheet under another spelling of its DOS name is the sheet, also when the opening that
// decides so is the first to take its directory's lock in the run (which clears what cut-short
// writers left there first).
TEST(CreateNew, FindsTheFileUnderAnotherSpellingAtTheDirectorysFirstLock) {
  for (const bool first_lock : {true, false}) {
    TempTree t;
    t.file("d/OTHER.TXT", "");
    t.file("d/SHEET.TXT", "grades");
    t.file("d/.classbook-Ab12Cd.tmp", "left over");
    if (!first_lock) {
      EXPECT_EQ(create_new_of(t, "d\\other.txt"), 0);
    }
    TextFile f(t.tree());
    EXPECT_TRUE(f.try_create_new("d\\sheet.txt")) << first_lock;
    f.write_text("new");
    f.close_file();
    EXPECT_EQ(t.raw("d/SHEET.TXT"), "grades") << first_lock;
    EXPECT_EQ(t.listing(), (std::vector<std::string>{"d", "d/OTHER.TXT", "d/SHEET.TXT"}))
        << first_lock;
  }
}

}  // namespace
}  // namespace classbook::testing
