// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: the key events a Windows console delivers, turned into the
// program's keys. The event is given as plain numbers, field by field, so that this is a pure
// function, built and tested on every platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console/console.hpp"

namespace classbook::console {

// One console key event (the fields of a KEY_EVENT_RECORD).
struct ConsoleKeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t unicode_char = 0;
  std::uint32_t control_keys = 0;  // which Shift, Ctrl and Alt keys are down
};

// The virtual key codes and control-key bits the decoder looks at, as Windows numbers them.
namespace win_key {
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl-Break
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D, kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70, kF10 = 0x79;
inline constexpr std::uint32_t kRightAlt = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04,
                               kLeftCtrl = 0x08, kShift = 0x10;
}  // namespace win_key

// Appends the keys one event gives, as the key table of a terminal would: the arrows, Home,
// End, PgUp, PgDn, Insert, Delete and F1-F10 as two-code keys, typed characters as their code
// page 866 codes, Ctrl-C and Ctrl-Break as Break, Alt with a character as Esc and then the
// character. Released keys give nothing, except the character Alt and the numeric keypad
// compose, which arrives as Alt is let go.
void decode_key_event(const ConsoleKeyEvent& event, std::vector<Key>& out);

}  // namespace classbook::console
