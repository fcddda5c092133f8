// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The cell writer: the difference between the model and what the console was handed last,
// row by row, as runs of console cells.
#include "platform/console/cell_writer.hpp"

#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80, kBackground = 0x70;

// Space, NUL and the no-break space all show as an empty cell in its background.
constexpr bool is_blank(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 0xFF;
}

// Whether a console cell that shows `shown` already looks as `wanted` should: a blank shows
// only its background, and the console shows no blink.
bool looks_same(const Cell& shown, const Cell& wanted) {
  if (!shown.known) return false;
  if (is_blank(wanted.ch))
    return is_blank(shown.ch) && ((shown.attr ^ wanted.attr) & kBackground) == 0;
  return shown.ch == wanted.ch && ((shown.attr ^ wanted.attr) & ~kBlinkBit) == 0;
}

int index_of(int x, int y) {
  return (y - 1) * Screen::kWidth + (x - 1);
}

}  // namespace

ConsoleCell console_cell(const Cell& cell) {
  // Every code page 866 character lies in the Basic Multilingual Plane: one UTF-16 unit.
  return {static_cast<char16_t>(cp866::to_unicode_table[cell.ch]),
          static_cast<std::uint16_t>(cell.attr & ~kBlinkBit)};
}

void CellWriter::invalidate() {
  shown_.assign(shown_.size(), Cell{});
}

std::vector<CellRun> CellWriter::changes(const Screen& screen) {
  std::vector<CellRun> runs;
  for (int y = 1; y <= Screen::kHeight; ++y) {
    CellRun* run = nullptr;
    int last_changed = 0;  // the last changed column of the open run
    for (int x = 1; x <= Screen::kWidth; ++x) {
      const Cell& cell = screen.cell(x, y);
      Cell& shown = shown_[index_of(x, y)];
      if (!cell.known) {
        // A run never crosses a cell the program never wrote: cut it after its last change.
        if (run) run->cells.resize(static_cast<std::size_t>(last_changed - run->x + 1));
        run = nullptr;
        continue;
      }
      const bool changed = !looks_same(shown, cell);
      if (!changed && !run) continue;
      if (!run) {
        runs.push_back({x, y, {}});
        run = &runs.back();
      }
      if (changed) {
        last_changed = x;
        shown = cell;
      }
      // An unchanged cell inside a run is written as the console shows it.
      run->cells.push_back(console_cell(shown));
    }
    if (run) run->cells.resize(static_cast<std::size_t>(last_changed - run->x + 1));
  }
  return runs;
}

bool CellWriter::take_beep(const Screen& screen) {
  const bool beep = screen.beeps() > beeps_;
  beeps_ = screen.beeps();
  return beep;
}

}  // namespace classbook::console
