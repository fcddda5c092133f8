// Inside the shell room: the main loop with the menu bar and the bottom bar, the exit
// dialog and the producer screen.
#pragma once

#include <cstdint>

#include "platform/console/console.hpp"
#include "shell/shell.hpp"

namespace classbook::shell {

using console::Console;
using console::step_selection;

// The main loop itself.
void main_loop(Console& con, DataTree& tree);

// The exit dialog: writes 10 into the exit flag when the user confirms.
void exit_dialog(Console& con, std::int16_t& exit_flag);
// The producer screen.
void producer_screen(Console& con);

}  // namespace classbook::shell
