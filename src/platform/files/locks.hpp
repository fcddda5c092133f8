// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: taking a directory's writers' lock for a DataTree, which waits for
// another writer (telling the tree's LockWait when that takes long), lets the writes of the
// same tree go on under a lock it holds already, and clears what cut-short writers left.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {

// How a lock's taker came by the open directory, and what it does there while the lock is held.
struct LockUse {
  bool unread = false;    // nothing has read the directory since it was opened
  bool looks_up = false;  // names are looked up there: the listing that clears what cut-short
                          // writers left keeps the directory's names for them
};

// A directory's lock as one writer holds it: released when this goes, unless another hold of
// the same tree shares it (then the last of them to go releases it).
class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock();
  HeldLock(HeldLock&& other) noexcept { *this = std::move(other); }
  HeldLock& operator=(HeldLock&& other) noexcept;
  bool holds() const { return hold_ != nullptr; }
  // Whether this hold took the lock itself, rather than sharing one the tree held already;
  // and how many holds came to share it since it was taken. While a hold that took the lock
  // sees that number stay the same, no other writer has written in the directory.
  bool took_it() const { return took_it_; }
  std::uint64_t joined() const { return hold_ ? hold_->joined : 0; }
  // Taking the lock read the open directory it was given (to clear what cut-short writers
  // left there): it is read to its end, and a listing of it must start again.
  bool read_directory() const { return read_directory_; }
  // The directory's names as the tree keeps them while the lock is held (see
  // DataTree::Opened::Hold); null when none are kept.
  const std::vector<host::Entry>* kept_names() const {
    return hold_ && hold_->listed ? &hold_->names : nullptr;
  }

 private:
  friend detail::Failure lock_directory(const DataTree&, host::Native, std::string_view, HeldLock&,
                                        LockUse);
  void release();

  std::shared_ptr<DataTree::Opened> tree_;  // whose holds it is among, while it holds
  DataTree::Opened::Hold* hold_ = nullptr;  // the tree's hold it is one holder of
  bool took_it_ = false;
  bool read_directory_ = false;
};

// Takes the writers' lock of the open directory `dir` (`dir_path`, its host path, names the
// lock file in a failure). Fails, with the lock file and the reason, when the lock file
// can't be used.
//
// A directory the tree holds by that host path already is held on at once, without a look at
// its lock file; any other path to it (through a link) finds the hold by the lock file.
detail::Failure lock_directory(const DataTree& tree, host::Native dir, std::string_view dir_path,
                               HeldLock& out, LockUse use = {});
// Whether the tree holds the directory's lock by that host path already.
bool holds_directory(const DataTree& tree, std::string_view dir_path);

// The tree's hold of the directory's lock by that host path, for the look-up to keep the
// directory's names in while it is held; null when the tree holds none by that path.
DataTree::Opened::Hold* held_directory(const DataTree& tree, std::string_view dir_path);
// This tree has made, renamed in place or removed a name in some directory: the names the
// look-up kept are listed again when next needed (a link may reach one directory by two paths,
// so every one is dropped). With `made_in` and `name`, the directory by that path keeps its
// names, `name` added: what this tree just made there.
void names_changed(const DataTree& tree, const std::string* made_in = nullptr,
                   const std::string* name = nullptr);

}  // namespace classbook::files
