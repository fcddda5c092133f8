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

std::string lock_path(std::string_view dir_path) {
  std::string path(dir_path);
  if (!path.empty()) path += '/';
  return path.append(kLockFileName);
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
    hold_ = std::exchange(other.hold_, nullptr);
    took_it_ = std::exchange(other.took_it_, false);
    read_directory_ = std::exchange(other.read_directory_, false);
  }
  return *this;
}

void HeldLock::release() {
  if (hold_ && --hold_->holders == 0) {
    // The last holder: the lock goes with its file, the hold's room is kept for the next.
    auto& holds = tree_->holds;
    const auto at = std::find_if(holds.begin(), holds.end(),
                                 [this](const auto& hold) { return hold.get() == hold_; });
    if (at != holds.end()) {
      DataTree::Opened::Hold& hold = **at;
      hold.file.reset();
      hold.listed = false;
      hold.names.clear();
      tree_->spare.push_back(std::move(*at));
      *at = std::move(holds.back());
      holds.pop_back();
    }
  }
  tree_.reset();
  hold_ = nullptr;
  took_it_ = false;
  read_directory_ = false;
}

DataTree::Opened::Hold* held_directory(const DataTree& tree, std::string_view dir_path) {
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  if (!opened) return nullptr;
  for (const auto& hold : opened->holds)
    if (hold->dir_path == dir_path) return hold.get();
  return nullptr;
}

bool holds_directory(const DataTree& tree, std::string_view dir_path) {
  return held_directory(tree, dir_path) != nullptr;
}

void names_changed(const DataTree& tree, const std::string* made_in, const std::string* name) {
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  if (!opened) return;
  for (const auto& hold : opened->holds) {
    if (!hold->listed) continue;
    if (made_in && name && hold->dir_path == *made_in) {
      hold->names.push_back({*name, host::Kind::Other});
      continue;
    }
    hold->listed = false;
    hold->names.clear();
  }
}

detail::Failure lock_directory(const DataTree& tree, host::Native dir, std::string_view dir_path,
                               HeldLock& out, LockUse use) {
  host::Native root;
  if (const int error = open_root(tree, root)) return error;
  const std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  // `out` becomes one more holder of the tree's hold.
  const auto share = [&](DataTree::Opened::Hold& hold) {
    if (hold.holders++ > 0) ++hold.joined;
    HeldLock sharing;
    sharing.tree_ = opened;
    sharing.hold_ = &hold;
    out = std::move(sharing);
  };
  // A lock this tree holds already: the writes under it go on.
  if (DataTree::Opened::Hold* hold = held_directory(tree, dir_path)) {
    share(*hold);
    return {};
  }
  host::Handle file;
  Reason reason = Reason::Unknown;
  host::FileId identity;
  if (const int error = tree.host().open_lock(dir, file, reason, identity))
    return {error, Operation::Lock, lock_path(dir_path), reason};
  // The same lock file by another path (a link to the directory).
  if (identity.known)
    for (const auto& hold : opened->holds)
      if (hold->identity == identity) {
        share(*hold);
        return {};
      }
  int error = tree.host().lock(file.get(), false);
  if (error == host::kBusy) error = wait_for(tree, file.get());
  if (error != 0) return {error, Operation::Lock, lock_path(dir_path), Reason::Unknown};
  std::unique_ptr<DataTree::Opened::Hold> hold;
  if (opened->spare.empty()) {
    hold = std::make_unique<DataTree::Opened::Hold>();
  } else {
    hold = std::move(opened->spare.back());
    opened->spare.pop_back();
  }
  // No writer can be in the middle of a save here now: a temporary file is a left-over. The
  // listing that finds them gives the hold the directory's names, when they are looked up.
  const bool first = identity.known ? opened->cleaned.insert(identity).second
                                    : opened->cleaned_paths.emplace(dir_path).second;
  const bool sweep = first && !opened->made.contains(dir_path);
  if (sweep)
    hold->listed =
        tree.host().remove_temporaries(dir, use.unread, use.looks_up ? &hold->names : nullptr);
  hold->dir_path.assign(dir_path);
  hold->file = std::move(file);
  hold->identity = identity;
  hold->holders = 0;
  hold->joined = 0;
  opened->holds.push_back(std::move(hold));
  share(*opened->holds.back());
  out.took_it_ = true;
  out.read_directory_ = sweep;
  return {};
}

}  // namespace classbook::files
