// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Limits of this process for as long as they live: a file-size limit (ulimit -f), past which
// a write fails with EFBIG (the file host ignores SIGXFSZ), as on a disk that is full; and
// no descriptor left to open, as when a process has too many files open.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/files.hpp"

namespace classbook::testing {

// UBSan checks the object of a virtual call through a pipe the first time it meets its type,
// and with no descriptor left no pipe can be opened: the file host, whose calls are virtual,
// is called once before, in a tree of its own.
inline void meet_the_file_host() {
  files::DataTree elsewhere(std::filesystem::temp_directory_path());
  files::directory_exists(elsewhere, "classbook");
}

// The soft limit of one resource lowered, and put back when it goes.
class ResourceLimit {
 public:
  ResourceLimit(int resource, rlim_t value) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    rlimit low = saved_;
    low.rlim_cur = value;
    ::setrlimit(resource_, &low);
  }
  ~ResourceLimit() { ::setrlimit(resource_, &saved_); }
  ResourceLimit(const ResourceLimit&) = delete;
  ResourceLimit& operator=(const ResourceLimit&) = delete;

 private:
  int resource_;
  rlimit saved_{};
};

class FileSizeLimit : public ResourceLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : ResourceLimit(RLIMIT_FSIZE, bytes) {}
};

// The limit of open files is the lowest free descriptor, so every one below it is taken and
// the next opening fails with EMFILE.
class NoFileCanBeOpened : public ResourceLimit {
 public:
  NoFileCanBeOpened() : ResourceLimit(RLIMIT_NOFILE, lowest_free_descriptor()) {}

 private:
  static rlim_t lowest_free_descriptor() {
    meet_the_file_host();
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return static_cast<rlim_t>(fd);
  }
};

}  // namespace classbook::testing
