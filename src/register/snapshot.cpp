// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The whole tree held still under every directory's writers' lock, for a backup.
#include <memory>

#include "register/register.hpp"

namespace classbook::reg {

namespace {

bool kept(const TreeEntry& e, const std::function<bool(const TreeEntry&)>& leave_out) {
  return (e.kind == TreeEntry::Kind::Directory || e.kind == TreeEntry::Kind::Regular) &&
         !leave_out(e);
}

std::size_t directories_below(DataTree& tree, const std::string& dir,
                              const std::function<bool(const TreeEntry&)>& leave_out,
                              const Where& where) {
  std::size_t count = 1;
  for (const TreeEntry& e : tree_entries(tree, dir, where))
    if (kept(e, leave_out) && e.kind == TreeEntry::Kind::Directory)
      count += directories_below(tree, e.host_path, leave_out, where);
  return count;
}

// Locks the directory, then lists it, so that what the listing finds stays as it is until
// the locks are let go; then the same for each directory in it.
void lock_and_list(DataTree& tree, const std::string& dir,
                   const std::function<bool(const TreeEntry&)>& leave_out,
                   std::vector<std::unique_ptr<files::DirectoryLock>>& locks,
                   std::vector<SnapshotItem>& items, const Where& where) {
  locks.push_back(std::make_unique<files::DirectoryLock>(tree, dir, where));
  for (const TreeEntry& e : tree_entries(tree, dir, where)) {
    if (!kept(e, leave_out)) continue;
    const bool directory = e.kind == TreeEntry::Kind::Directory;
    items.push_back({e.host_path, directory});
    if (directory) lock_and_list(tree, e.host_path, leave_out, locks, items, where);
  }
}

}  // namespace

void hold_tree_still(DataTree& tree, const std::function<bool(const TreeEntry&)>& leave_out,
                     const std::function<void(std::size_t directories)>& before_locking,
                     const std::function<void(const std::vector<SnapshotItem>&)>& while_held,
                     Where where) {
  before_locking(directories_below(tree, "", leave_out, where));
  // Every writer takes its directory's lock around a save, and holds one lock at a time, so
  // taking them one after another never deadlocks. A directory is locked before it is
  // listed: one made in it later is not in the snapshot, and neither is anything saved there.
  std::vector<std::unique_ptr<files::DirectoryLock>> locks;
  std::vector<SnapshotItem> items;
  lock_and_list(tree, "", leave_out, locks, items, where);
  while_held(items);
}

}  // namespace classbook::reg
