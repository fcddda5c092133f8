// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Erasing files and making and removing directories of the data tree.
#include <cerrno>

#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"
#include "platform/files/locks.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {
namespace {

// Directory operations keep 127 characters of a path, file operations 79.
constexpr std::size_t kDirectoryPathLength = 127;

// Where the host path's last component is, that component itself not followed: erasing or
// removing a link removes the link.
int locate(DataTree& tree, const std::string& path, host::Target& out) {
  host::Native root;
  if (const int error = open_root(tree, root)) return error;
  return tree.host().locate(root, path, false, out);
}

}  // namespace

DataTree::DataTree(std::filesystem::path root) : root_(std::move(root)), host_(&host::platform()) {}

int open_root(const DataTree& tree, host::Native& out) {
  std::shared_ptr<DataTree::Opened>& opened = tree.opened();
  if (!opened) {
    host::Handle root;
    if (const int error = tree.host().open_root(tree.root(), root)) return error;
    opened = std::make_shared<DataTree::Opened>();
    opened->root = std::move(root);
  }
  out = opened->root.get();
  return 0;
}

// The stop for an operation on a path as typed, when `error` is an error number; `reason`
// what the room found wrong there itself.
void stop_on(int error, Operation operation, std::string_view path, const Where& where,
             Reason reason = Reason::Unknown) {
  if (error != 0) detail::stop({error, operation, detail::typed_path(path), reason}, where);
}

void erase_file(DataTree& tree, std::string_view path, Where where) {
  host::forget_system_error();
  const Resolved found = resolve(tree, path, Lookup::Existing);
  if (!found.path) stop_on(found.error, Operation::Erase, path, where);
  host::Target target;
  stop_on(locate(tree, *found.path, target), Operation::Erase, path, where);
  if (target.kind == host::Kind::Directory)
    stop_on(kAccessDenied, Operation::Erase, path, where, Reason::Directory);
  names_changed(tree);
  stop_on(tree.host().remove_file(target), Operation::Erase, path, where);
}

namespace {

// The directory the last ones were made in, held open for the next made there, and synced once
// after the last: a name made there is on disk before the making returns, as a saved file's
// is, so that what is saved in it later survives a power cut with it.
struct Making {
  explicit Making(DataTree& tree) : tree(tree) {}
  // A stop on the way leaves what was made on disk still, as far as the host lets it.
  ~Making() {
    if (unsynced) tree.host().sync_directory(parent);
  }
  Making(const Making&) = delete;
  Making& operator=(const Making&) = delete;

  DataTree& tree;
  host::Target parent;      // the last made: its directory held, its name
  std::string parent_path;  // that directory's host path
  std::string_view typed;   // the last made as typed, for the stop
  bool unsynced = false;    // a name was made there and is not on disk yet
};

void sync_made(Making& making, const Where& where) {
  if (!making.unsynced) return;
  making.unsynced = false;
  stop_on(making.tree.host().sync_directory(making.parent), Operation::MakeDir, making.typed,
          where);
}

// Makes the directory the path names, unless `keep_one` and a directory is there already:
// one look-up decides. The parent's sync is left to sync_made. True when it was made.
bool make_dir_at(DataTree& tree, std::string_view path, bool keep_one, Making& making,
                 const Where& where) {
  host::forget_system_error();
  const Resolved found = resolve(tree, path, Lookup::ForCreation, kDirectoryPathLength);
  if (!found.path) stop_on(found.error, Operation::MakeDir, path, where);
  if (found.found) {
    if (keep_one && found.directory) return false;
    host::noted(kAccessDenied, EEXIST);  // the name is taken
    stop_on(kAccessDenied, Operation::MakeDir, path, where);
  }
  const std::string parent = host::parent_of(*found.path);
  host::Target target;
  if (making.parent.dir.valid() && making.parent_path == parent) {
    // Beside the last one made: in the directory held open for it, which the look-up just
    // found holds nothing by this name.
    target.dir = std::move(making.parent.dir);
    target.path = *found.path;
    target.name = host::name_of(*found.path);
  } else {
    sync_made(making, where);
    stop_on(locate(tree, *found.path, target), Operation::MakeDir, path, where);
  }
  const int error = tree.host().make_directory(target);
  // Its directory held for the next made beside it, and for the sync.
  making.parent = std::move(target);
  making.parent_path = parent;
  const host::Target& made = making.parent;
  if (error != 0) {
    names_changed(tree);
    // Made by another writer at the same moment: there, as wanted.
    if (keep_one && tree.host().kind_at(made) == host::Kind::Directory) return false;
    stop_on(error, Operation::MakeDir, path, where);
  }
  names_changed(tree, &parent, &made.name);
  tree.opened()->made.insert(*found.path);
  making.typed = path;
  making.unsynced = true;
  return true;
}

}  // namespace

void make_dir(DataTree& tree, std::string_view path, Where where) {
  Making making(tree);
  make_dir_at(tree, path, false, making, where);
  sync_made(making, where);
}

bool make_dir_unless_there(DataTree& tree, std::string_view path, Where where) {
  Making making(tree);
  const bool made = make_dir_at(tree, path, true, making, where);
  sync_made(making, where);
  return made;
}

std::size_t make_dirs_unless_there(DataTree& tree, const std::vector<std::string>& paths,
                                   Where where) {
  Making making(tree);
  std::size_t made = 0;
  for (const std::string& path : paths)
    if (make_dir_at(tree, path, true, making, where)) ++made;
  sync_made(making, where);
  return made;
}

void remove_dir(DataTree& tree, std::string_view path, Where where) {
  host::forget_system_error();
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  // DOS finds no directory to remove: path not found, whichever component is missing.
  if (!found.path) stop_on(kPathNotFound, Operation::RemoveDir, path, where);
  host::Target target;
  stop_on(locate(tree, *found.path, target), Operation::RemoveDir, path, where);
  if (target.kind != host::Kind::Directory) {
    host::noted(kPathNotFound, ENOTDIR);
    stop_on(kPathNotFound, Operation::RemoveDir, path, where);
  }
  names_changed(tree);
  stop_on(tree.host().remove_directory(target), Operation::RemoveDir, path, where);
}

bool directory_exists(DataTree& tree, std::string_view path) {
  return resolve(tree, path, Lookup::Existing, kDirectoryPathLength).directory;
}

std::optional<std::string> directory_host_path(const DataTree& tree, std::string_view path) {
  Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  if (!found.directory) return std::nullopt;
  return std::move(found.path);
}

Place place_at(DataTree& tree, std::string_view path, Where where) {
  host::forget_system_error();
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  if (!found.path) {
    if (found.error == kFileNotFound || found.error == kPathNotFound) return Place::Nothing;
    stop_on(found.error, Operation::LookUp, path, where);
  }
  return found.directory ? Place::Directory : Place::Other;
}

std::optional<std::string> found_directory(DataTree& tree, std::string_view path, Where where) {
  host::forget_system_error();
  Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  if (!found.path) {
    if (detail::refused_by_environment(found.error))
      stop_on(found.error, Operation::LookUp, path, where);
    return std::nullopt;
  }
  if (!found.directory) return std::nullopt;
  return std::move(found.path);
}

bool file_spelled_so(DataTree& tree, std::string_view path) {
  const Spelled spelled = spell(path);
  host::Native root;
  if (spelled.error != 0 || open_root(tree, root) != 0) return false;
  return tree.host().kind_of(root, spelled.exact) == host::Kind::Regular;
}

void stop(int code, Where where) {
  detail::stop(code, where);
}

}  // namespace classbook::files
