// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The writers' lock of a directory as a DataTree takes it.
#include "platform/files/locks.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace classbook::files {
namespace {

using namespace std::chrono_literals;

// How long a writer waits quietly before the tree is told that it waits.
constexpr auto kQuietWait = 500ms;

std::string lock_path(const std::string& dir_path) {
  return dir_path.empty() ? std::string(kLockFileName) : dir_path + "/" + kLockFileName;
}

// Tells the tree's LockWait that a writer waits, and that it is over when this goes.
class WaitTold {
 public:
  explicit WaitTold(const DataTree::LockWait& told) : told_(told) {
    if (told_) told_(true);
  }
  ~WaitTold() {
    try {
      if (told_) told_(false);
    } catch (...) {
      // The wait is over whatever the screen made of it.
    }
  }
  WaitTold(const WaitTold&) = delete;
  WaitTold& operator=(const WaitTold&) = delete;

 private:
  const DataTree::LockWait& told_;
};

// The lock, held by another writer: asked again after shorter pauses at first (most saves
// take a few milliseconds), then, once the tree was told, waited for in one blocking call.
int wait_for(const DataTree& tree, host::Native file) {
  const auto start = std::chrono::steady_clock::now();
  auto pause = 1ms;
  for (;;) {
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= kQuietWait) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, kQuietWait - waited));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
    if (const int got = tree.host().lock(file, false); got != host::kBusy) return got;
  }
  const WaitTold told(tree.lock_wait());
  return tree.host().lock(file, true);
}

}  // namespace

HeldLock::~HeldLock() {
  release();
}

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
  if (this != &other) {
    release();
    tree_ = std::move(other.tree_);
    dir_path_ = std::move(other.dir_path_);
    took_it_ = std::exchange(other.took_it_, false);
  }
  return *this;
}

void HeldLock::release() {
  if (tree_) {
    const auto hold = tree_->holds.find(dir_path_);
    if (hold != tree_->holds.end() && --hold->second.holders == 0) tree_->holds.erase(hold);
  }
  tree_.reset();
  dir_path_.clear();
  took_it_ = false;
}

std::uint64_t HeldLock::joined() const {
  return tree_ ? tree_->holds.at(dir_path_).joined : 0;
}

bool holds_directory(const DataTree& tree, const std::string& dir_path) {
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  return opened && opened->holds.contains(dir_path);
}

DataTree::Opened::Hold* held_directory(const DataTree& tree, const std::string& dir_path) {
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  if (!opened) return nullptr;
  const auto hold = opened->holds.find(dir_path);
  return hold == opened->holds.end() ? nullptr : &hold->second;
}

void names_changed(const DataTree& tree, const std::string* made_in, const std::string* name) {
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  if (!opened) return;
  for (auto& [key, hold] : opened->holds) {
    if (!hold.listed) continue;
    if (made_in && name && key == *made_in) {
      hold.names.push_back({*name, host::Kind::Other});
      continue;
    }
    hold.listed = false;
    hold.names.clear();
  }
}

detail::Failure lock_directory(const DataTree& tree, host::Native dir, const std::string& dir_path,
                               HeldLock& out) {
  host::Native root;
  if (const int error = open_root(tree, root)) return error;
  std::shared_ptr<DataTree::Opened> opened = tree.opened();
  // `out` becomes one more holder of the tree's hold by that key.
  const auto share = [&](const std::string& key) {
    DataTree::Opened::Hold& hold = opened->holds.at(key);
    if (hold.holders++ > 0) ++hold.joined;
    HeldLock sharing;
    sharing.tree_ = opened;
    sharing.dir_path_ = key;
    out = std::move(sharing);
  };
  // A lock this tree holds already: the writes under it go on.
  if (opened->holds.contains(dir_path)) {
    share(dir_path);
    return {};
  }
  host::Handle file;
  Reason reason = Reason::Unknown;
  std::string identity;
  if (const int error = tree.host().open_lock(dir, file, reason, identity))
    return {error, Operation::Lock, lock_path(dir_path), reason};
  // The same lock file by another path (a link to the directory).
  if (!identity.empty())
    for (const auto& [key, hold] : opened->holds)
      if (hold.identity == identity) {
        share(key);
        return {};
      }
  int error = tree.host().lock(file.get(), false);
  if (error == host::kBusy) error = wait_for(tree, file.get());
  if (error != 0) return {error, Operation::Lock, lock_path(dir_path), Reason::Unknown};
  // No writer can be in the middle of a save here now: a temporary file is a left-over.
  if (opened->cleaned.insert(identity.empty() ? dir_path : identity).second &&
      !opened->made.contains(dir_path))
    tree.host().remove_temporaries(dir);
  opened->holds[dir_path] = {std::move(file), std::move(identity), 0, 0, false, {}};
  share(dir_path);
  out.took_it_ = true;
  return {};
}

}  // namespace classbook::files
