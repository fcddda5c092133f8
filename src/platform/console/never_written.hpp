// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: a whole screen of cells the program never wrote.
#pragma once

#include <array>

#include "platform/console/console.hpp"

namespace classbook::console {

// Laid out by the compiler: the screen model and the frame writer's records start as a copy
// of it, one block copy in place of a store for every field of every cell.
inline constexpr std::array<Cell, Screen::kWidth * Screen::kHeight> kNeverWrittenScreen{};

}  // namespace classbook::console
