// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names: listing a directory, reading a whole file, the writers' lock
// of a directory and replacing a file's whole content, for tools that look after a tree.
#include <algorithm>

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
  stop_on(host::commit(tree.host(), target, content, host::Commit::Replace), Operation::Write,
          target.path, where);
}

}  // namespace

std::vector<DirEntry> list_directory(DataTree& tree, std::string_view host_dir, Where where) {
  const host::Native root = checked_root(tree, host_dir, Operation::List, where);
  std::vector<host::Entry> entries;
  stop_on(tree.host().list_directory(root, std::string(host_dir), true, entries), Operation::List,
          host_dir, where);
  std::vector<DirEntry> out;
  out.reserve(entries.size());
  for (host::Entry& e : entries) out.push_back({std::move(e.name), entry_kind(e.kind)});
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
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
  if (holds_directory(tree, std::string(host_dir))) {
    detail::stop_on(lock_directory(tree, host::kNone, std::string(host_dir), held_->lock), where);
    return;
  }
  stop_on(tree.host().open_directory(root, std::string(host_dir), dir), Operation::List, host_dir,
          where);
  detail::stop_on(lock_directory(tree, dir.get(), std::string(host_dir), held_->lock), where);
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
