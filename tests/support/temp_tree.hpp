// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A temporary data tree for tests, as the register's users are given it.
#pragma once

#include <filesystem>

#include "register/data_tree.hpp"
#include "register/register.hpp"
#include "temp_dir.hpp"

namespace classbook::testing {

template <>
struct TreeOnHost<reg::DataTree> {
  static reg::DataTree make(const std::filesystem::path& root, files::host::Host& host) {
    return reg::tree_on_host(root, host);
  }
};

using TempTree = BasicTempTree<reg::DataTree>;

}  // namespace classbook::testing
