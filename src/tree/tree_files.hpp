// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names, as classbook-tree walks it: the files door's listing with each
// entry's code page 866 name, the writers' own lock and temporary files told apart, and
// paths joined and shown as the messages give them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.hpp"

namespace classbook::tree {

using files::DataTree;
using files::EntryKind;

struct Entry {
  std::string host_name;            // UTF-8, as on the host
  std::string host_path;            // relative to the root, "/" between components
  std::optional<std::string> name;  // its code page 866 form; none when it has no such form
  EntryKind kind = EntryKind::Other;
  // Whether the register can find it at all: a code page 866 form that is a DOS name, and
  // not hidden (the writers' lock and temporary files start with a dot).
  bool findable() const;
};

// The entries of a directory given by its host path ("" is the root), sorted by host name.
std::vector<Entry> list_host_directory(DataTree& tree, std::string_view host_dir);
// The same for a directory given as a code page 866 tree path; none when it names nothing.
std::vector<Entry> list_tree_directory(DataTree& tree, std::string_view path);

// "a/b" from "a" and "b"; just "b" at the root.
std::string joined(std::string_view host_dir, std::string_view name);
// A tree path as messages show it: its host path when it names something, else each
// component as it would be made (cut to its DOS name), in UTF-8.
std::string shown_path(const DataTree& tree, std::string_view path);

}  // namespace classbook::tree
