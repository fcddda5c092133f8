// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// classbook-tree: the register's companion on the command line. Reports with averages, one
// student across his subjects, a check of the whole tree, a class imported from a file,
// a sheet corrected in an editor, a backup archive and an export.
#pragma once

#include "register/register.hpp"

namespace classbook::companion {

// The program: arguments as main receives them; the exit code (0 done, 1 a problem found or
// an operation refused, 2 a usage error).
int run_tree_tool(int argc, char** argv);
// The same on a data tree the caller holds (on a file host of its own, say), in place of the
// one in the current directory or after --tree.
int run_tree_tool(int argc, char** argv, const reg::DataTree& tree);

}  // namespace classbook::companion
