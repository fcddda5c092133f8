// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Program entry of classbook-tree.
#include "companion/companion.hpp"

int main(int argc, char** argv) {
  return classbook::companion::run_tree_tool(argc, argv);
}
