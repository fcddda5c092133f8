// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The menu shell: the register run on a terminal over a data tree, from its start screen to
// the way it ended.
#pragma once

#include <string>

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::shell {

using reg::DataTree;

// What ended a run of the register.
struct Outcome {
  int exit_code = 0;
  std::string message;      // the run-time stop's line, without line end; empty otherwise
  std::string explanation;  // the words below it (UTF-8), where the stop has them
};

// Runs the register on the terminal and the data tree until it ends: through the exit
// dialog (0), Ctrl-Break or a signal (ProgramEnd), or a run-time stop (its number).
// Exceptions of any other kind pass through.
Outcome run_classbook(console::Terminal& terminal, DataTree& tree);

}  // namespace classbook::shell
