// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Links on Windows (symbolic links to files and directories, and other reparse points): one
// that resolves inside the tree works, one that leads out of it is refused as access denied,
// and nothing outside is read, made or changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_tree.hpp"
#include "file_uses.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;
using files::TextFile;

// A symbolic link, as Windows makes it (the standard library of this compiler makes none);
// false where the system or the account can make none (wine 8 says it made one and makes
// nothing, hence the look whether it is there).
bool make_link(const fs::path& target, const fs::path& link, bool directory) {
  const DWORD flags =
      (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) != 0 &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A tree with a file outside it that nothing may touch, and a directory beside it.
struct Planted {
  TempTree t{TempTree::Nested{}};
  Planted() {
    t.file("d/f.txt", "inside");
    std::ofstream(t.outside() / "secret.txt") << "secret";
    fs::create_directory(t.outside() / "elsewhere");
  }
  std::string secret() const {
    std::ifstream in(t.outside() / "secret.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(Confinement, LinksThatLeadOutAreRefused) {
  Planted p;
  TempTree& t = p.t;
  if (!make_link(t.outside() / "secret.txt", t.host("d/out.txt"), false))
    GTEST_SKIP() << "no symbolic links here: " << GetLastError();
  ASSERT_TRUE(make_link(t.outside() / "elsewhere", t.host("gone"), true));
  for (const char* path : {"d\\out.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(read_of(t, path), 5);
    EXPECT_FALSE(TextFile(t.tree()).try_open_for_reading(path));
    EXPECT_EQ(append_of(t, path), 5);
    EXPECT_EQ(create_of(t, path), 5);
  }
  EXPECT_EQ(create_of(t, "gone\\new.txt"), 5);
  EXPECT_EQ(stop_code([&] { files::make_dir(t.tree(), "gone\\sub"); }), 5);
  EXPECT_EQ(p.secret(), "secret");
  EXPECT_TRUE(fs::is_empty(t.outside() / "elsewhere"));
}

TEST(Confinement, LinksThatStayInsideWork) {
  Planted p;
  TempTree& t = p.t;
  t.dir("e");
  if (!make_link(t.host("d/f.txt"), t.host("e/link.txt"), false))
    GTEST_SKIP() << "no symbolic links here: " << GetLastError();
  ASSERT_TRUE(make_link(t.host("d"), t.host("ld"), true));
  EXPECT_EQ(read_of(t, "e\\link.txt"), 0);
  EXPECT_EQ(append_of(t, "e\\link.txt"), 0);
  EXPECT_EQ(append_of(t, "ld\\f.txt"), 0);
  // The writes reached the file the links lead to, and the link is still a link.
  EXPECT_EQ(t.raw("d/f.txt"), "inside++");
  EXPECT_TRUE(fs::is_symlink(t.host("e/link.txt")));
  EXPECT_EQ(create_of(t, "ld\\g.txt"), 0);
  EXPECT_EQ(t.raw("d/g.txt"), "new");
  files::make_dir(t.tree(), "ld\\sub");
  EXPECT_TRUE(fs::is_directory(t.host("d/sub")));
  EXPECT_EQ(p.secret(), "secret");
}

}  // namespace
}  // namespace classbook::testing
