// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Views: looking the register up — the teachers of a subject, a student's grades stepping
// through the class, and the class list.
#pragma once

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::views {

// The Open submenu ("Учителя" / "Ученика") over the work area, which ends light grey.
void open_submenu(console::Console& con, reg::DataTree& tree);

}  // namespace classbook::views
