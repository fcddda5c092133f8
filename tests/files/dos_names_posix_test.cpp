// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// DOS names on a host that tells letter case apart (Linux): of several host names with one
// DOS name the exact one is preferred, else the first in byte order, and the host path found
// is the entry's own name, not the typed one.
#include <gtest/gtest.h>

#include "file_tree.hpp"
#include "platform/files/dos_names.hpp"

namespace classbook::testing {
namespace {

using files::Lookup;
using files::TextFile;

struct PickCase {
  const char* asked;
  const char* found;
};

class ExactNameWins : public ::testing::TestWithParam<PickCase> {};

TEST_P(ExactNameWins, ElseTheFirstInByteOrder) {
  TempTree t;
  for (const char* name : {"abc.txt", "ABC.TXT", "Abc.txt", "Abcdefghij.txt", "abcdefgh.txt"})
    t.file(name, name);
  TextFile f(t.tree());
  f.open_for_reading(GetParam().asked);
  EXPECT_EQ(f.read_line(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Files, ExactNameWins,
                         ::testing::Values(PickCase{"Abc.txt", "Abc.txt"},
                                           PickCase{"abc.txt", "abc.txt"},
                                           PickCase{"aBC.txt", "ABC.TXT"},
                                           PickCase{"ABCDEFGHIJKL.TXT", "Abcdefghij.txt"},
                                           PickCase{"abcdefghijkl.txt", "abcdefgh.txt"}));

TEST(Resolve, ExistingAndForCreation) {
  TempTree t;
  t.dir("d");
  t.file("d/f.txt", "");
  const auto existing = files::resolve(t.tree(), "D\\F.TXT", Lookup::Existing);
  ASSERT_TRUE(existing.path);
  EXPECT_TRUE(existing.found);
  EXPECT_EQ(*existing.path, "d/f.txt");
  EXPECT_EQ(files::resolve(t.tree(), "d\\g.txt", Lookup::Existing).error, 2);
  const auto created = files::resolve(t.tree(), "d\\G.txt", Lookup::ForCreation);
  ASSERT_TRUE(created.path);
  EXPECT_FALSE(created.found);
  EXPECT_EQ(*created.path, "d/G.txt");
  EXPECT_FALSE(t.exists("d/G.txt")) << "resolving creates nothing";
  EXPECT_EQ(files::resolve(t.tree(), "e\\g.txt", Lookup::ForCreation).error, 3);
}

}  // namespace
}  // namespace classbook::testing
