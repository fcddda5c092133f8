// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The inotify watch of a data tree. A directory's own watch reports it opened and listed
// (getdents counts as an access); the files in it are reported by name on the same watch.
#include "file_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace classbook::bench {

namespace fs = std::filesystem;

namespace {
// IN_ONLYDIR is no event: it makes adding a watch fail on anything but a directory.
constexpr std::uint32_t kEvents = IN_OPEN | IN_ACCESS | IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
}

FileWatch::FileWatch(const fs::path& root) : root_(root) {
  // Non-blocking, so that the read in take() returns with an error once the queue is empty instead
  // of waiting for the next event.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "inotify_init1");
  watch(root);
  // is_directory() follows links, hence the second test: a linked directory gets no watch.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory() && !entry.is_symlink()) watch(entry.path());
  take();  // the listings just made are the watch's own
}

FileWatch::~FileWatch() {
  close(fd_);
}

void FileWatch::watch(const fs::path& dir) {
  const int wd = inotify_add_watch(fd_, dir.c_str(), kEvents);
  if (wd < 0) throw std::system_error(errno, std::generic_category(), "inotify_add_watch");
  const std::string relative = fs::relative(dir, root_).string();
  // The root is kept as "" so that take() can join names without a leading "./".
  dirs_[wd] = relative == "." ? "" : relative;
}

FileWatch::Seen FileWatch::take() {
  Seen seen;
  std::set<std::string> opened, accessed;
  alignas(inotify_event) char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events vary in size: `len` counts the name with its padding. Stepping on here, before any
      // `continue`, keeps a skipped event from being looked at again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto dir = dirs_.find(event->wd);
      if (dir == dirs_.end()) continue;
      const std::string name = event->len ? event->name : "";
      if (name.starts_with(".")) continue;
      const std::string path = name.empty()          ? dir->second
                               : dir->second.empty() ? name
                                                     : dir->second + "/" + name;
      const bool is_dir = event->mask & IN_ISDIR;
      if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && is_dir) {
        watch(root_ / path);
      } else if (name.empty() && (event->mask & IN_ACCESS)) {
        // An event without a name is about the watched directory itself. A subdirectory's listing
        // also reaches its parent's watch, with a name and IN_ISDIR, and is dropped there, so it
        // is taken from its own watch.
        seen.listed.insert(path);
      } else if (!name.empty() && !is_dir && (event->mask & IN_OPEN)) {
        opened.insert(path);
      } else if (!name.empty() && !is_dir && (event->mask & IN_ACCESS)) {
        accessed.insert(path);
      }
    }
  }
  // Sorted only after the queue is drained, since a file's open and its read are separate events.
  for (const auto& path : opened) (accessed.count(path) ? seen.read : seen.probed).insert(path);
  // Adds files read now but opened before the last call. With a and b opened, b and c accessed,
  // `read` is b and c, `probed` is a.
  for (const auto& path : accessed) seen.read.insert(path);
  return seen;
}

}  // namespace classbook::bench
