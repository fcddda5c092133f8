// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: taking a directory's writers' lock for a DataTree, which waits for
// another writer (telling the tree's LockWait when that takes long), lets the writes of the
// same tree go on under a lock it holds already, and clears what cut-short writers left.
#pragma once

#include <memory>
#include <string>

#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {

// A directory's lock as one writer holds it: released when this goes, unless the tree held
// it already before (then the outer hold keeps it).
class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock();
  HeldLock(HeldLock&& other) noexcept = default;
  HeldLock& operator=(HeldLock&& other) noexcept;

 private:
  friend detail::Failure lock_directory(const DataTree&, host::Native, const std::string&,
                                        HeldLock&);
  void release();

  std::shared_ptr<DataTree::Opened> tree_;  // whose holds it is among
  std::string identity_;                    // empty when this hold is an outer one's
  std::string dir_path_;                    // the directory's host path, while held
  host::Handle file_;
};

// Takes the writers' lock of the open directory `dir` (`dir_path`, its host path, names the
// lock file in a failure). Fails, with the lock file and the reason, when the lock file
// can't be used.
//
// A directory the tree holds by that host path already is held on at once, without a look at
// its lock file; any other path to it (through a link) finds the hold by the lock file.
detail::Failure lock_directory(const DataTree& tree, host::Native dir, const std::string& dir_path,
                               HeldLock& out);
// Whether the tree holds the directory's lock by that host path already.
bool holds_directory(const DataTree& tree, const std::string& dir_path);

}  // namespace classbook::files
