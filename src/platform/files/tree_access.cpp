// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Where a code page 866 tree path is among the host's names, for tools that look after a
// whole tree.
#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {

namespace {
constexpr std::size_t kLongestPath = 255;
}  // namespace

std::optional<std::string> host_path(const DataTree& tree, std::string_view path) {
  return resolve(tree, path, Lookup::Existing, kLongestPath).path;
}

std::optional<std::string> file_host_path(const DataTree& tree, std::string_view path) {
  return resolve(tree, path, Lookup::Existing).path;
}

std::optional<std::string> found_path(const DataTree& tree, std::string_view path, Where where) {
  host::forget_system_error();
  Resolved found = resolve(tree, path, Lookup::Existing, kLongestPath);
  if (!found.path && detail::refused_by_environment(found.error))
    detail::stop({found.error, Operation::LookUp, detail::typed_path(path)}, where);
  return std::move(found.path);
}

std::optional<std::string> found_file(DataTree& tree, std::string_view path, Where where) {
  const auto refused = [&](int error, Operation operation) {
    if (detail::refused_by_environment(error))
      detail::stop({error, operation, detail::typed_path(path)}, where);
  };
  host::forget_system_error();
  Resolved found = resolve(tree, path, Lookup::Existing);
  if (!found.path) {
    refused(found.error, Operation::LookUp);
    return std::nullopt;
  }
  if (found.directory) return std::nullopt;
  // Opening it is what tells a regular file inside the tree that may be read.
  host::Native root;
  if (const int error = open_root(tree, root)) {
    refused(error, Operation::Open);
    return std::nullopt;
  }
  host::Handle file;
  if (const int error = tree.host().open_for_reading(root, *found.path, file)) {
    refused(error, Operation::Open);
    return std::nullopt;
  }
  return std::move(found.path);
}

std::optional<std::vector<std::string>> file_path_names(std::string_view path) {
  const Spelled spelled = spell(path);
  if (spelled.error != 0) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < spelled.count(); ++i) names.emplace_back(spelled.name(i));
  return names;
}

}  // namespace classbook::files
