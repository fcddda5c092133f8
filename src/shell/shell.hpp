// The menu shell: the main loop with the menu bar and the bottom bar, the selector-loop
// helpers every menu shares, the exit dialog and the producer screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.hpp"
#include "platform/files/files.hpp"

namespace classbook::shell {

using console::Console;
using console::step_selection;
using files::DataTree;

// What ended a run of the register.
struct Outcome {
  int exit_code = 0;
  std::string message;  // the run-time stop's line, without line end; empty otherwise
};

// Runs the register on the terminal and the data tree until it ends: through the exit
// dialog (0), Ctrl-Break or a signal (ProgramEnd), or a run-time stop (its number).
// Exceptions of any other kind pass through.
Outcome run_classbook(console::Terminal& terminal, DataTree& tree);

// The main loop itself.
void main_loop(Console& con, DataTree& tree);

// The exit dialog: writes 10 into the exit flag when the user confirms.
void exit_dialog(Console& con, std::int16_t& exit_flag);
// The producer screen.
void producer_screen(Console& con);

}  // namespace classbook::shell
