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

// Makes the directory the path names, unless `keep_one` and a directory is there already:
// one look-up decides. The new name is put on disk with its parent, as a saved file's is, so
// that what is saved in it later survives a power cut with it. True when it was made.
bool make_dir_at(DataTree& tree, std::string_view path, bool keep_one, const Where& where) {
  host::forget_system_error();
  const Resolved found = resolve(tree, path, Lookup::ForCreation, kDirectoryPathLength);
  if (!found.path) stop_on(found.error, Operation::MakeDir, path, where);
  if (found.found) {
    if (keep_one && found.directory) return false;
    host::noted(kAccessDenied, EEXIST);  // the name is taken
    stop_on(kAccessDenied, Operation::MakeDir, path, where);
  }
  host::Target target;
  stop_on(locate(tree, *found.path, target), Operation::MakeDir, path, where);
  if (const int error = tree.host().make_directory(target)) {
    names_changed(tree);
    // Made by another writer at the same moment: there, as wanted.
    if (keep_one && tree.host().kind_at(target) == host::Kind::Directory) return false;
    stop_on(error, Operation::MakeDir, path, where);
  }
  const std::string parent = host::parent_of(*found.path);
  names_changed(tree, &parent, &target.name);
  stop_on(tree.host().sync_directory(target), Operation::MakeDir, path, where);
  tree.opened()->made.insert(*found.path);
  return true;
}

}  // namespace

void make_dir(DataTree& tree, std::string_view path, Where where) {
  make_dir_at(tree, path, false, where);
}

bool make_dir_unless_there(DataTree& tree, std::string_view path, Where where) {
  return make_dir_at(tree, path, true, where);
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
