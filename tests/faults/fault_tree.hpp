// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What the fault tests share: a register's data tree to work on, files made read-only in a
// way that holds even for root, and a snapshot of everything around the tree.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "immutable.hpp"
#include "session.hpp"

namespace classbook::testing {

// Fills the tree with a class 5А of one student, Иванов, who has a sheet in физика, and
// the teachers of математика.
inline void register_tree(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5");
  s.file("Учителя/математ/учитель.txt", "Петров   ");
}

// Every entry under `top` with its contents ("" for a directory), leaving out `skip` and the
// writers' lock files.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& top,
                                                   const std::filesystem::path& skip = {}) {
  std::map<std::string, std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(top);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == ".classbook.lock") continue;
    if (!skip.empty() && it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    std::string contents;
    if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      contents = bytes.str();
    }
    out[it->path().string()] = contents;
  }
  return out;
}

// Names typed to leave the data tree: up, from the root, through a drive, with control
// characters (which the line editor drops or acts on), and mixtures.
inline const std::vector<std::string>& escaping_names() {
  static const std::vector<std::string> names = {
      "..",         "..\\5А",   "../5А",       "..\\..",     "\\5А",      "/5А", "/tmp",
      "C:",         "C:5А",     "C:\\5А",      "5А\\..\\..", "5А/../..",  ".",   "5А\\.\\..",
      "\x02..\x05", "..\x1b[A", "\\\\host\\x", ". .",        "..\\физика"};
  return names;
}

// Decoys around the tree where an escaping name would find them: each holds the word
// СЕКРЕТ, which must never show on the screen, and none may change.
inline void plant_decoys(const Session& s) {
  const std::filesystem::path& out = s.outside();
  const auto u8 = [](const char* p) {
    return std::filesystem::path(reinterpret_cast<const char8_t*>(p));
  };
  const auto decoy = [&](const char* p) {
    const auto path = out / u8(p);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "\x91\x85\x8a\x90\x85\x92\r\n";  // СЕКРЕТ
  };
  for (const char* p :
       {"учитель.txt", "ученик.txt", "5А/ученик.txt", "5А/физика/Иванов.txt", "физика/Иванов.txt",
        "Учителя/математ/учитель.txt", "Иванов.txt", "учителя/учитель.txt", "tmp/учитель.txt"})
    decoy(p);
}

// Nothing around the tree changed and nothing of it was shown.
inline void expect_nothing_left_the_tree(const Session& s,
                                         const std::map<std::string, std::string>& around) {
  EXPECT_EQ(snapshot(s.outside(), s.root()), around);
  EXPECT_EQ(s.dump().find("СЕКРЕТ"), std::string::npos) << s.dump();
  // A stop, if any, is one of the file system's refusals, never a crash.
  if (s.ended()) {
    EXPECT_TRUE(s.exit_code() == 2 || s.exit_code() == 3 || s.exit_code() == 5) << s.exit_code();
  }
}

}  // namespace classbook::testing
