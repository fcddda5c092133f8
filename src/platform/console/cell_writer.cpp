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

// The foreground the console host sends as a reset of all colours.
constexpr int kResetForeground = 7;

int foreground(std::uint16_t attributes) {
  return attributes & 0x0F;
}
int background(std::uint16_t attributes) {
  return (attributes >> 4) & 0x0F;
}
std::uint16_t with_foreground(std::uint16_t attributes, int fg) {
  return static_cast<std::uint16_t>((attributes & ~0x0F) | fg);
}

bool is_blank(const ConsoleCell& cell) {
  return cell.ch == u' ';
}

// The attributes for a blank of background `blank` after `sent`, followed by `next` (null
// when the next cell is a blank too, or there is none): its foreground is free, so one is
// taken that shows the blank right and keeps the next cell right. Light grey on black is
// tried early, as the host sends the row's trailing blanks in it as one erase; a foreground
// other than light grey always shows right.
std::uint16_t blank_attributes(std::optional<std::uint16_t> sent, std::uint16_t blank,
                               const ConsoleCell* next) {
  const int unchanged = sent ? foreground(*sent) : 0;
  for (const int fg : {unchanged, kResetForeground, 0}) {
    const std::uint16_t candidate = with_foreground(blank, fg);
    if (shows_right_after(sent, candidate) &&
        (!next || shows_right_after(candidate, next->attributes)))
      return candidate;
  }
  return with_foreground(blank, 0);
}

}  // namespace

ConsoleCell console_cell(const Cell& cell) {
  if (is_blank(cell.ch)) return {u' ', static_cast<std::uint16_t>(cell.attr & ~kBlinkBit)};
  // Every code page 866 character lies in the Basic Multilingual Plane: one UTF-16 unit.
  return {static_cast<char16_t>(cp866::to_unicode_table[cell.ch]),
          static_cast<std::uint16_t>(cell.attr & ~kBlinkBit)};
}

bool shows_right_after(std::optional<std::uint16_t> sent, std::uint16_t next) {
  if (foreground(next) != kResetForeground) return true;
  if (!sent) return false;
  if (foreground(*sent) != kResetForeground)  // the reset leaves the terminal's default background
    return background(next) == 0 || background(next) != background(*sent);
  return background(next) == background(*sent) || background(next) != 0;
}

void CellWriter::invalidate() {
  shown_.assign(shown_.size(), Cell{});
  sent_.reset();
}

std::optional<CellRun> CellWriter::primer_for(std::uint16_t next) const {
  for (int y = 1; y <= Screen::kHeight; ++y) {
    for (int x = 1; x <= Screen::kWidth; ++x) {
      const Cell& shown = shown_[index_of(x, y)];
      if (!shown.known) continue;
      ConsoleCell cell = console_cell(shown);
      const bool blank = is_blank(cell);
      for (const int fg : {kResetForeground, 0}) {
        if (blank) cell.attributes = with_foreground(cell.attributes, fg);
        if (shows_right_after(sent_, cell.attributes) && shows_right_after(cell.attributes, next))
          return CellRun{x, y, {cell}};
        if (!blank) break;
      }
    }
  }
  return std::nullopt;
}

std::vector<CellRun> CellWriter::settle_colours(std::vector<CellRun> runs) {
  std::vector<CellRun> out;
  out.reserve(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    CellRun& run = runs[r];
    std::size_t start = 0;  // the first cell of the run not yet handed to `out`
    for (std::size_t i = 0; i < run.cells.size(); ++i) {
      ConsoleCell& cell = run.cells[i];
      if (is_blank(cell)) {
        const ConsoleCell* next = i + 1 < run.cells.size() ? &run.cells[i + 1]
                                  : r + 1 < runs.size()    ? &runs[r + 1].cells.front()
                                                           : nullptr;
        if (next && is_blank(*next)) next = nullptr;
        cell.attributes = blank_attributes(sent_, cell.attributes, next);
      } else if (!shows_right_after(sent_, cell.attributes)) {
        if (std::optional<CellRun> primer = primer_for(cell.attributes)) {
          if (i > start)
            out.push_back({run.x + static_cast<int>(start),
                           run.y,
                           {run.cells.begin() + static_cast<std::ptrdiff_t>(start),
                            run.cells.begin() + static_cast<std::ptrdiff_t>(i)}});
          out.push_back(std::move(*primer));
          start = i;
        }
      }
      sent_ = cell.attributes;
    }
    if (start == 0) {
      out.push_back(std::move(run));
    } else {
      out.push_back({run.x + static_cast<int>(start),
                     run.y,
                     {run.cells.begin() + static_cast<std::ptrdiff_t>(start), run.cells.end()}});
    }
  }
  return out;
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
  return settle_colours(std::move(runs));
}

bool CellWriter::take_beep(const Screen& screen) {
  const bool beep = screen.beeps() > beeps_;
  beeps_ = screen.beeps();
  return beep;
}

}  // namespace classbook::console
