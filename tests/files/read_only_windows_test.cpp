// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A read-only file on Windows: its attribute is honoured by every write, even where the system
// would let an administrator write it anyway (as wine does for root).
#include <gtest/gtest.h>

#include <filesystem>

#include "file_tree.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

using files::TextFile;

TEST(ReadOnly, AFileWithTheAttributeIs5AndKept) {
  TempTree t;
  t.file("ro.txt", "kept");
  std::filesystem::permissions(t.host("ro.txt"), std::filesystem::perms::owner_read);
  EXPECT_EQ(stop_code([&] {
              TextFile f(t.tree());
              f.create_or_truncate("ro.txt");
              f.close_file();
            }),
            5);
  EXPECT_EQ(stop_code([&] {
              TextFile f(t.tree());
              f.open_for_append("ro.txt");
              f.write_text(" 5");
              f.close_file();
            }),
            5);
  EXPECT_EQ(t.raw("ro.txt"), "kept");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"ro.txt"});
}

}  // namespace
}  // namespace classbook::testing
