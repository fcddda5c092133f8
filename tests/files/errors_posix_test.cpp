// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Failed file operations that only POSIX can bring about here: a file-size limit, the
// immutable flag (which holds for root too), and a low limit on open files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>

#include "file_size_limit.hpp"
#include "file_tree.hpp"
#include "file_uses.hpp"
#include "immutable.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

using files::TextFile;

// Past the file-size limit, as on a full disk: 101, the file whole as it was, no
// temporary file left behind.
TEST(Errors, AFailedWriteIs101AndKeepsTheFile) {
  TempTree t;
  t.file("f.txt", "kept");
  TextFile append(t.tree()), create(t.tree());
  append.open_for_append("f.txt");
  append.write_text(" and more than the limit allows");
  create.create_or_truncate("f.txt");
  create.write_text("a new content longer than the limit");
  {
    FileSizeLimit limit(8);
    EXPECT_EQ(stop_code([&] { append.close_file(); }), 101);
    EXPECT_EQ(stop_code([&] { create.close_file(); }), 101);
  }
  EXPECT_FALSE(append.is_open());
  EXPECT_EQ(t.raw("f.txt"), "kept");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"f.txt"});
}

TEST(Errors, AReadOnlyFileIs5) {
  TempTree t;
  t.file("ro.txt", "kept");
  std::filesystem::permissions(
      t.host("ro.txt"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::optional<Immutable> immutable;
  if (::geteuid() == 0 && !immutable.emplace(t.host("ro.txt")).ok())
    GTEST_SKIP() << "root writes read-only files, and this file system has no immutable flag";
  EXPECT_EQ(stop_code([&] { create_empty(t, "ro.txt"); }), 5);
  EXPECT_EQ(stop_code([&] { open_to_append(t, "ro.txt"); }), 5);
  EXPECT_EQ(t.raw("ro.txt"), "kept");
}

TEST(Errors, TooManyOpenFilesIs4) {
  TempTree t;
  t.file("f.txt", "");
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 32;
  meet_the_file_host();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
  const int code = stop_code([&] { open_to_read(t, "f.txt"); });
  for (int fd : taken) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(code, 4);
}

}  // namespace
}  // namespace classbook::testing
