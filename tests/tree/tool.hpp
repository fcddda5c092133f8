// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Running the built classbook-tree in a test: arguments, environment, and what it printed
// and returned.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_program.hpp"

namespace classbook::testing {

using ToolRun = ProgramRun;

// Runs classbook-tree with the arguments in `dir`, with the extra environment variables set.
inline ToolRun run_tool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return run_program(TREE_PROGRAM, "classbook-tree", args, dir, env);
}

}  // namespace classbook::testing
