// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names: listing a directory, reading a whole file, the writers' lock
// of a directory and replacing a file's whole content, for tools that look after a tree.
#include <algorithm>
#include <utility>

#include "platform/files/host.hpp"
#include "platform/files/locks.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {
namespace {

// A host path names nothing outside the tree: no empty, "." or ".." component, no leading
// "/". Then the root, open. A failure is told as the operation on the path.
host::Native checked_root(DataTree& tree, std::string_view host_path, Operation operation,
                          const Where& where) {
  host::forget_system_error();
  const auto fail = [&](int error) {
    detail::stop({error, operation, std::string(host_path)}, where);
  };
  if (host_path.find('\0') != std::string_view::npos) fail(kPathNotFound);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= host_path.size() && !host_path.empty(); ++i) {
    if (i < host_path.size() && host_path[i] != '/') continue;
    const std::size_t length = i - start;
    if (length == 0 || (length <= 2 && host_path.substr(start, length).find_first_not_of('.') ==
                                           std::string_view::npos))
      fail(kPathNotFound);
    start = i + 1;
  }
  host::Native root;
  if (const int error = open_root(tree, root)) fail(error);
  return root;
}

EntryKind entry_kind(host::Kind kind) {
  switch (kind) {
    case host::Kind::Regular:
      return EntryKind::Regular;
    case host::Kind::Directory:
      return EntryKind::Directory;
    default:
      return EntryKind::Other;
  }
}

// Stops when `error` is an error number, told as the operation on the host path.
void stop_on(int error, Operation operation, std::string_view host_path, const Where& where) {
  if (error != 0) detail::stop({error, operation, std::string(host_path)}, where);
}

void write_under_lock(DataTree& tree, const host::Target& target, std::string_view content,
                      const Where& where) {
  host::Kind kind;
  stop_on(tree.host().check_writable(target, kind), Operation::Write, target.path, where);
  const int error = host::commit(tree.host(), target, content, host::Commit::Replace);
  names_changed(tree);  // a missing file is made
  stop_on(error, Operation::Write, target.path, where);
}

// The host's entries as a listing gives them: with their kinds, sorted by name.
std::vector<DirEntry> sorted_entries(std::vector<host::Entry>& entries) {
  // Their places sorted, and each name moved once into its own: a walk of the tree lists
  // every directory, and moving the names about in the sort cost more than comparing them.
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&entries](std::uint32_t a, std::uint32_t b) {
    return entries[a].name < entries[b].name;
  });
  std::vector<DirEntry> out;
  out.reserve(entries.size());
  for (const std::uint32_t i : order)
    out.push_back({std::move(entries[i].name), entry_kind(entries[i].kind)});
  return out;
}

}  // namespace

std::vector<DirEntry> list_directory(DataTree& tree, std::string_view host_dir, Where where) {
  const host::Native root = checked_root(tree, host_dir, Operation::List, where);
  std::vector<host::Entry> entries;
  stop_on(tree.host().list_directory(root, std::string(host_dir), true, entries), Operation::List,
          host_dir, where);
  return sorted_entries(entries);
}

ListedDirectory::ListedDirectory(DataTree& tree, std::string_view host_dir, Where where)
    : tree_(&tree), host_dir_(host_dir) {
  const host::Native root = checked_root(tree, host_dir, Operation::List, where);
  host::Handle dir;
  stop_on(tree.host().open_directory(root, host_dir_, dir), Operation::List, host_dir, where);
  std::vector<host::Entry> entries;
  stop_on(tree.host().list_open_directory(root, dir.get(), host_dir_, true, entries),
          Operation::List, host_dir, where);
  entries_ = sorted_entries(entries);
  dir_ = dir.release();
}

ListedDirectory::~ListedDirectory() {
  host::close(dir_);
}

ListedDirectory::ListedDirectory(ListedDirectory&& other) noexcept
    : tree_(other.tree_),
      host_dir_(std::move(other.host_dir_)),
      dir_(std::exchange(other.dir_, host::kNone)),
      entries_(std::move(other.entries_)) {}

ListedDirectory& ListedDirectory::operator=(ListedDirectory&& other) noexcept {
  if (this != &other) {
    host::close(dir_);
    tree_ = other.tree_;
    host_dir_ = std::move(other.host_dir_);
    dir_ = std::exchange(other.dir_, host::kNone);
    entries_ = std::move(other.entries_);
  }
  return *this;
}

void ListedDirectory::read_file_start(std::string_view name, std::size_t max_bytes,
                                      std::string& content, Where where) const {
  host::forget_system_error();
  content.clear();
  const auto fail = [&](int error, Operation operation) {
    std::string path = host_dir_;
    if (!path.empty()) path += '/';
    detail::stop({error, operation, path.append(name)}, where);
  };
  host::Native root;
  if (!tree_ || dir_ == host::kNone) fail(kPathNotFound, Operation::Open);
  if (const int error = open_root(*tree_, root)) fail(error, Operation::Open);
  host::Handle file;
  std::uint64_t size = 0;
  if (const int error = tree_->host().open_in_directory(root, dir_, host_dir_, name, file, size))
    fail(error, Operation::Open);
  // The size it was opened with, or the most wanted: a regular file gives it in one read
  // (in a few where the host reads less at a time). One that grew meanwhile is read as it
  // was; one that shrank ends where its bytes do.
  content.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, max_bytes)));
  std::size_t have = 0;
  while (have < content.size()) {
    std::size_t got = 0;
    if (const int error =
            tree_->host().read(file.get(), content.data() + have, content.size() - have, got))
      fail(error, Operation::Read);
    if (got == 0) break;
    have += got;
  }
  content.resize(have);
}

std::string read_file(DataTree& tree, std::string_view host_path, Where where) {
  return read_file_start(tree, host_path, std::string::npos, where);
}

std::string read_file_start(DataTree& tree, std::string_view host_path, std::size_t max_bytes,
                            Where where) {
  const host::Native root = checked_root(tree, host_path, Operation::Open, where);
  host::Handle file;
  stop_on(tree.host().open_for_reading(root, std::string(host_path), file), Operation::Open,
          host_path, where);
  std::string content;
  char chunk[16 * 1024];
  while (content.size() < max_bytes) {
    std::size_t got = 0;
    const std::size_t want = std::min(sizeof chunk, max_bytes - content.size());
    stop_on(tree.host().read(file.get(), chunk, want, got), Operation::Read, host_path, where);
    if (got == 0) break;
    content.append(chunk, got);
  }
  return content;
}

struct DirectoryLock::Held {
  HeldLock lock;
};

DirectoryLock::DirectoryLock(DataTree& tree, std::string_view host_dir, Where where)
    : held_(std::make_unique<Held>()) {
  const host::Native root = checked_root(tree, host_dir, Operation::List, where);
  host::Handle dir;
  // Shared with a hold of the tree on it already, without opening anything.
  if (holds_directory(tree, host_dir)) {
    detail::stop_on(lock_directory(tree, host::kNone, host_dir, held_->lock), where);
    return;
  }
  stop_on(tree.host().open_directory(root, std::string(host_dir), dir), Operation::List, host_dir,
          where);
  // Held while the caller looks names up there, as a registration does in its class.
  detail::stop_on(
      lock_directory(tree, dir.get(), host_dir, held_->lock, {.unread = true, .looks_up = true}),
      where);
}

DirectoryLock::~DirectoryLock() = default;

void replace_file(DataTree& tree, std::string_view host_path, std::string_view content,
                  const DirectoryLock&, Where where) {
  const host::Native root = checked_root(tree, host_path, Operation::Write, where);
  host::Target target;
  stop_on(tree.host().locate(root, std::string(host_path), true, target), Operation::Write,
          host_path, where);
  write_under_lock(tree, target, content, where);
}

bool replace_file_if_unchanged(DataTree& tree, std::string_view host_path,
                               std::string_view expected, std::string_view content, Where where) {
  return replace_file_if_unchanged(tree, host_path, expected, content, {}, where);
}

bool replace_file_if_unchanged(DataTree& tree, std::string_view host_path,
                               std::string_view expected, std::string_view content,
                               const std::function<void()>& then, Where where) {
  const host::Native root = checked_root(tree, host_path, Operation::Write, where);
  host::Target target;
  stop_on(tree.host().locate(root, std::string(host_path), true, target), Operation::Write,
          host_path, where);
  HeldLock lock;
  detail::stop_on(lock_directory(tree, target.dir.get(), host::parent_of(target.path), lock),
                  where);
  std::string now;
  if (tree.host().kind_at(target) != host::Kind::Missing)
    stop_on(tree.host().read_for_update(target, now), Operation::Read, host_path, where);
  if (now != expected) return false;
  write_under_lock(tree, target, content, where);
  if (then) then();
  return true;
}

}  // namespace classbook::files
