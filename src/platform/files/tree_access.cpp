// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Where a code page 866 tree path is among the host's names, for tools that look after a
// whole tree.
#include "platform/files/dos_names.hpp"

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

std::optional<std::vector<std::string>> file_path_names(std::string_view path) {
  Spelled spelled = spell(path);
  if (spelled.error != 0) return std::nullopt;
  return std::move(spelled.names);
}

}  // namespace classbook::files
