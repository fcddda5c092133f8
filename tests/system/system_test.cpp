// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The system host: temporary files, terminals and the local time, on either platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/system.hpp"

namespace classbook::system {
namespace {

// Checks the system host through real temporary files, streams and clock values. Paths and
// contents are compared through two helpers. Going by way of u8string makes the path's bytes read
// as UTF-8 on Windows too, where a plain narrow string would be taken in the system's own
// encoding.
std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string contents(const std::string& utf8) {
  // Binary mode keeps Windows from turning CR LF into LF, which would spoil the byte comparison.
  std::ifstream in(path_of(utf8), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(System, TemporaryFilesHoldTheirBytesUnderNamesOfTheirOwn) {
  const std::string bytes("Иванов\r\n 5 4\0\xff", 17);
  const std::optional<std::string> a = write_temporary_file(bytes, ".txt");
  // The same suffix again, so the two names must differ in the part before it.
  const std::optional<std::string> b = write_temporary_file("", ".txt");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_TRUE(a->ends_with(".txt")) << *a;
  EXPECT_EQ(contents(*a), bytes);
  EXPECT_EQ(contents(*b), "");
  remove_file(*a);
  remove_file(*b);
  EXPECT_FALSE(std::filesystem::exists(path_of(*a)));
  remove_file(*a);  // gone already: quietly nothing
}

TEST(System, AFileIsNoTerminal) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(is_terminal(file));
  std::fclose(file);
}

TEST(System, LocalTimeIsTheCalendarsOwn) {
  const std::tm t = local_time(std::time(nullptr));
  // tm_year counts from 1900, so 2026 is 126.
  EXPECT_GE(t.tm_year, 126);  // 2026 or later
  EXPECT_GE(t.tm_mon, 0);
  EXPECT_LE(t.tm_mon, 11);
  EXPECT_GE(t.tm_mday, 1);
  EXPECT_LE(t.tm_mday, 31);
}

TEST(System, TheOpenFileLimitIsAtLeastTheUsualOne) {
  const std::optional<std::size_t> limit = raise_open_file_limit();
  // No value is accepted as well; only a reported limit is checked.
  if (limit) {
    EXPECT_GE(*limit, 256u);
  }
}

}  // namespace
}  // namespace classbook::system
