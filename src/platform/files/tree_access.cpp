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

}  // namespace classbook::files
