// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: what a console that is written cell by cell (the Windows console)
// needs of each frame — the runs of cells that changed since the last frame, as UTF-16
// characters and console attributes. Pure: it only remembers what it has handed out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console/console.hpp"

namespace classbook::console {

// One cell as the console takes it. The console numbers its colours as DOS does (blue 1,
// green 2, red 4, intensity 8, background in the high four bits).
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

// Changed cells side by side in one row, starting at column x (1-based).
struct CellRun {
  int x = 1, y = 1;
  std::vector<ConsoleCell> cells;
};

// The console cell of a model cell: its code page 866 character as Unicode, its attribute
// without the blink bit (which a console would show as a bright background instead).
ConsoleCell console_cell(const Cell& cell);

class CellWriter {
 public:
  // The runs that bring the console from what was handed out last to `screen`. A run covers
  // the changed cells of a row from the first to the last, and the unchanged cells between
  // them as the console shows them; cells the program never wrote are never part of one, so
  // that the console keeps showing what it showed before there. A cell has changed when it
  // looks different: a blank shows only its background, and the console shows no blink.
  std::vector<CellRun> changes(const Screen& screen);
  // Forgets what the console shows, so that the next changes() repaint every known cell.
  void invalidate();
  // True once for each frame in which the model has beeped since the last one.
  bool take_beep(const Screen& screen);

 private:
  std::vector<Cell> shown_ = std::vector<Cell>(Screen::kWidth * Screen::kHeight);
  unsigned long beeps_ = 0;
};

}  // namespace classbook::console
