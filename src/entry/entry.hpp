// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Entry: the File submenu, registration of teachers and students, and grade entry.
#pragma once

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::entry {

// The File submenu ("Открыть" / "Создать") under the menu bar; its window ends light grey.
void file_submenu(console::Console& con, reg::DataTree& tree);
// The Edit submenu and its grade entry form; its window ends light grey.
void edit_submenu(console::Console& con, reg::DataTree& tree);

}  // namespace classbook::entry
