// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Entry: the File submenu, registration of teachers and students, and grade entry.
#pragma once

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::entry {

// The File submenu ("Открыть" / "Создать"); leaves the window (8,1)-(80,2).
void file_submenu(console::Console& con, reg::DataTree& tree);
// The Edit submenu and its grade entry form; leaves the window (17,1)-(80,2).
void edit_submenu(console::Console& con, reg::DataTree& tree);

}  // namespace classbook::entry
