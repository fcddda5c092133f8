// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The file room's tests hold the file room's own handle on a temporary tree.
#pragma once

#include <filesystem>

#include "platform/files/files.hpp"
#include "temp_dir.hpp"

namespace classbook::testing {

template <>
struct TreeOnHost<files::DataTree> {
  static files::DataTree make(const std::filesystem::path& root, files::host::Host& host) {
    return files::DataTree(root, host);
  }
};

using TempTree = BasicTempTree<files::DataTree>;

}  // namespace classbook::testing
