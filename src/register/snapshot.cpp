// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The whole tree held still under every directory's writers' lock, for a backup.
#include <filesystem>
#include <memory>
#include <set>

#include "register/data_tree.hpp"
#include "register/register.hpp"

namespace classbook::reg {

namespace {

bool kept(const TreeEntry& e, const std::function<bool(const TreeEntry&)>& leave_out) {
  return (e.kind == TreeEntry::Kind::Directory || e.kind == TreeEntry::Kind::Regular) &&
         !leave_out(e);
}

// The directories already walked, by where they really are. A link inside the tree that
// leads back to a directory of it (5А/loop -> ..) is walked once: following it again would
// never end, and locking a directory twice would wait for ever on our own lock.
class Walked {
 public:
  explicit Walked(const DataTree& tree) : root_(tree.root()) {}
  bool first_time(const std::string& host_dir) {
    std::error_code error;
    auto real = std::filesystem::canonical(root_ / host_dir, error);
    if (error) real = root_ / host_dir;
    return seen_.insert(real.lexically_normal()).second;
  }

 private:
  std::filesystem::path root_;
  std::set<std::filesystem::path> seen_;
};

std::size_t directories_below(DataTree& tree, const std::string& dir,
                              const std::function<bool(const TreeEntry&)>& leave_out,
                              Walked& walked, const Where& where) {
  std::size_t count = 1;
  for (const TreeEntry& e : tree_entries(tree, dir, where))
    if (kept(e, leave_out) && e.kind == TreeEntry::Kind::Directory &&
        walked.first_time(e.host_path))
      count += directories_below(tree, e.host_path, leave_out, walked, where);
  return count;
}

// Locks the directory, then lists it, so that what the listing finds stays as it is until
// the locks are let go; then the same for each directory in it.
void lock_and_list(DataTree& tree, const std::string& dir,
                   const std::function<bool(const TreeEntry&)>& leave_out,
                   std::vector<std::unique_ptr<files::DirectoryLock>>& locks,
                   std::vector<SnapshotItem>& items, Walked& walked, const Where& where) {
  locks.push_back(std::make_unique<files::DirectoryLock>(files_tree(tree), dir, where));
  for (const TreeEntry& e : tree_entries(tree, dir, where)) {
    if (!kept(e, leave_out)) continue;
    const bool directory = e.kind == TreeEntry::Kind::Directory;
    if (directory && !walked.first_time(e.host_path)) continue;
    items.push_back({e.host_path, directory});
    if (directory) lock_and_list(tree, e.host_path, leave_out, locks, items, walked, where);
  }
}

}  // namespace

void hold_tree_still(DataTree& tree, const std::function<bool(const TreeEntry&)>& leave_out,
                     const std::function<void(std::size_t directories)>& before_locking,
                     const std::function<void(const std::vector<SnapshotItem>&)>& while_held,
                     Where where) {
  Walked counted(tree);
  counted.first_time("");
  before_locking(directories_below(tree, "", leave_out, counted, where));
  // Every writer takes its directory's lock around a save, and holds one lock at a time, so
  // taking them one after another never deadlocks. A directory is locked before it is
  // listed: one made in it later is not in the snapshot, and neither is anything saved there.
  std::vector<std::unique_ptr<files::DirectoryLock>> locks;
  std::vector<SnapshotItem> items;
  Walked listed(tree);
  listed.first_time("");
  lock_and_list(tree, "", leave_out, locks, items, listed, where);
  while_held(items);
}

}  // namespace classbook::reg
