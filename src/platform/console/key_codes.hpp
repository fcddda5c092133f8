// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: the codes both key decoders work with (the terminal's bytes in
// key_decoder.cpp, the Windows console's key events in key_events.cpp) beyond those the door
// names for the program.
#pragma once

#include <cstdint>

namespace classbook::console {

// Ctrl-C, which is Break; Del, which many terminals send for Backspace.
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kDel = 127;

// Scan codes of the other two-code keys (the arrows' are the door's); F2 to F10 follow F1.
inline constexpr std::uint8_t kScanHome = 71, kScanEnd = 79, kScanPageUp = 73, kScanPageDown = 81,
                              kScanInsert = 82, kScanDelete = 83, kScanF1 = 59;

}  // namespace classbook::console
