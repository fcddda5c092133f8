// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What a program did in a data tree, seen from outside through inotify: the files it opened
// and read, and the directories it listed. The benchmark asks after every key, so that the
// floor can do the same reading on the same key.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace classbook::bench {

class FileWatch {
 public:
  // Watches `root` and every directory under it, and each directory made under it later.
  explicit FileWatch(const std::filesystem::path& root);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // What was seen since the last call, by path relative to the root ("" for the root). Dot
  // files (locks, temporaries) are left out.
  struct Seen {
    std::set<std::string> read;    // files opened and read
    std::set<std::string> probed;  // files opened and not read
    std::set<std::string> listed;  // directories read
  };
  Seen take();

 private:
  void watch(const std::filesystem::path& dir);

  std::filesystem::path root_;
  int fd_ = -1;
  std::map<int, std::string> dirs_;  // watch descriptor -> directory, relative to the root
};

}  // namespace classbook::bench
