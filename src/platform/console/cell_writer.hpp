// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: what a console that is written cell by cell (the Windows console)
// needs of each frame — the runs of cells that changed since the last frame, as UTF-16
// characters and console attributes. Pure: it only remembers what it has handed out.
#pragma once

#include <cstdint>
#include <optional>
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
// without the blink bit (which a console would show as a bright background instead). Every
// blank (space, NUL, no-break space) is a space: NUL would reach a terminal as "?".
ConsoleCell console_cell(const Cell& cell);

// Whether a console that passes its cells on to a terminal one colour change at a time
// (wine's console host in a terminal) shows a cell of `next` right after one of `sent`
// (nullopt: whatever came before is unknown). That host sends a light grey foreground as
// the reset of all colours, and sends the background again only where it differs from the
// cell before: so light grey on a colour after another foreground on that colour shows on
// black; and light grey on black (attribute 7) sends no background at all, so after light
// grey on a colour it keeps that colour. Every other pair it passes on faithfully.
bool shows_right_after(std::optional<std::uint16_t> sent, std::uint16_t next);

class CellWriter {
 public:
  // The runs that bring the console from what was handed out last to `screen`. A run covers
  // the changed cells of a row from the first to the last, and the unchanged cells between
  // them as the console shows them; cells the program never wrote are never part of one, so
  // that the console keeps showing what it showed before there. A cell has changed when it
  // looks different: a blank shows only its background, and the console shows no blink.
  //
  // The runs are also ordered and coloured so that a console host that turns them into
  // terminal output colour change by colour change shows every cell right (see
  // shows_right_after): a blank, whose foreground nobody sees, gets one that keeps the
  // colours right for itself and for the cell after it; where two letters side by side
  // would still come out wrong, a known blank elsewhere is written first, alone, to leave
  // the colours the second letter needs.
  std::vector<CellRun> changes(const Screen& screen);
  // Forgets what the console shows, so that the next changes() repaint every known cell.
  void invalidate();
  // True once for each frame in which the model has beeped since the last one.
  bool take_beep(const Screen& screen);

 private:
  // Recolours blanks and adds the single-cell writes described at changes().
  std::vector<CellRun> settle_colours(std::vector<CellRun> runs);
  // A cell the console shows (as of this frame) that, written alone after `sent_`, leaves
  // the colours `next` needs; nullopt when there is none.
  std::optional<CellRun> primer_for(std::uint16_t next) const;

  std::vector<Cell> shown_ = std::vector<Cell>(Screen::kWidth * Screen::kHeight);
  // The attribute of the last cell handed out, which the console host's terminal now has;
  // nullopt at the start and after invalidate(), when something else may have written.
  std::optional<std::uint16_t> sent_;
  unsigned long beeps_ = 0;
};

}  // namespace classbook::console
