// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: a whole screen of cells the program never wrote.
#pragma once

#include <array>

#include "platform/console/console.hpp"

namespace classbook::console {

using ScreenCells = std::array<Cell, Screen::kWidth * Screen::kHeight>;

// The screen model and the frame writer's records start as a copy of it: one block copy in
// place of a store for every field of every cell. (Defined in a file of its own, so that the
// compiler copies the block rather than storing the values it would see.)
const ScreenCells& never_written_screen();

}  // namespace classbook::console
