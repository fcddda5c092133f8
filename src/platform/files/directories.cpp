// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Erasing files and making and removing directories of the data tree.
#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"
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

void erase_file(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::Existing);
  if (!found.path) detail::stop(found.error, where);
  host::Target target;
  detail::stop_on(locate(tree, *found.path, target), where);
  if (target.kind == host::Kind::Directory) detail::stop(kAccessDenied, where);
  detail::stop_on(tree.host().remove_file(target), where);
}

void make_dir(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::ForCreation, kDirectoryPathLength);
  if (!found.path) detail::stop(found.error, where);
  if (found.found) detail::stop(kAccessDenied, where);  // the name is taken
  host::Target target;
  detail::stop_on(locate(tree, *found.path, target), where);
  detail::stop_on(tree.host().make_directory(target), where);
}

void remove_dir(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  // DOS finds no directory to remove: path not found, whichever component is missing.
  if (!found.path) detail::stop(kPathNotFound, where);
  host::Target target;
  detail::stop_on(locate(tree, *found.path, target), where);
  if (target.kind != host::Kind::Directory) detail::stop(kPathNotFound, where);
  detail::stop_on(tree.host().remove_directory(target), where);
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
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  if (!found.path) {
    if (found.error == kFileNotFound || found.error == kPathNotFound) return Place::Nothing;
    detail::stop(found.error, where);
  }
  return found.directory ? Place::Directory : Place::Other;
}

void stop(int code, Where where) {
  detail::stop(code, where);
}

}  // namespace classbook::files
