// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the shell room: the main loop with the menu bar and the bottom bar, the exit
// dialog and the producer screen.
#pragma once

#include "platform/console/console.hpp"
#include "shell/shell.hpp"

namespace classbook::shell {

using console::Console;

// The main loop itself.
void main_loop(Console& con, DataTree& tree);

// The exit dialog: true when the user confirmed leaving.
bool exit_dialog(Console& con);
// The producer screen.
void producer_screen(Console& con);

}  // namespace classbook::shell
