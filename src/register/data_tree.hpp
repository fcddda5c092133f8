// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the register room: the file room's handle that a DataTree holds, for the register's
// own sources, and a tree on another file host, for the tests that fault one.
#pragma once

#include <filesystem>

#include "platform/files/files.hpp"
#include "register/register.hpp"

namespace classbook::reg {

struct DataTree::Files {
  files::DataTree tree;

  static files::DataTree& of(const DataTree& tree) { return tree.files_->tree; }
  static DataTree on(files::DataTree tree) {
    return DataTree(std::make_unique<Files>(Files{std::move(tree)}));
  }
};

// The files room's handle on the register's tree.
inline files::DataTree& files_tree(const DataTree& tree) {
  return DataTree::Files::of(tree);
}

// The tree at `root` with its files on `host` (a test's), not the platform's own.
inline DataTree tree_on_host(std::filesystem::path root, files::host::Host& host) {
  return DataTree::Files::on(files::DataTree(std::move(root), host));
}

}  // namespace classbook::reg
