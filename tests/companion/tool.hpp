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
// It speaks Russian, as to a teacher, from the build tree's catalogue, on a UTF-8 terminal.
inline ToolRun run_tool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {}) {
  std::vector<std::pair<std::string, std::string>> all = {
      {"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru"}, {"CLASSBOOK_LOCALEDIR", CLASSBOOK_LOCALE_DIR}};
  all.insert(all.end(), env.begin(), env.end());
  return run_program(TREE_PROGRAM, "classbook-tree", args, dir, all);
}

}  // namespace classbook::testing
