// The frame writer: compares the screen model with what the terminal was last sent and emits
// only the difference, as text in the terminal's character set, ANSI colours and cursor moves.
//
// It keeps a copy of every cell it has sent (`shown_`), the terminal's cursor and its current
// colours. A cell never sent holds `known == false`, so it always differs from a model cell
// the program wrote; a cell the program never wrote is skipped, and the terminal goes on
// showing what it showed before the program started.
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/console/frame_writer.hpp"

namespace classbook::console {

namespace {

constexpr char kEscByte = '\x1b';

// ANSI colour number of each DOS colour 0-7 (DOS puts blue at 1, ANSI red).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

// "ESC [ 0 ; fg ; bg [; 5] m": one full setting, so that no bit of the previous attribute can
// stay on.
void append_sgr(std::string& out, Attribute attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  out += kEscByte;
  out += "[0;";
  append_number(out, fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  out += ';';
  append_number(out, 40 + kAnsiColour[bg]);
  if (attr & 0x80) out += ";5";  // blink
  out += 'm';
}

// CUP: "ESC [ row ; column H".
std::string cursor_position(int x, int y) {
  std::string s(1, kEscByte);
  s += '[';
  append_number(s, y);
  s += ';';
  append_number(s, x);
  s += 'H';
  return s;
}

// CUF: "ESC [ n C" (n = 1 may be left out).
std::string cursor_forward(int n) {
  std::string s(1, kEscByte);
  s += '[';
  if (n > 1) append_number(s, n);
  s += 'C';
  return s;
}

// Rows are compared as bytes, which needs cells without padding.
static_assert(std::has_unique_object_representations_v<Cell>);

int index_of(int x, int y) {
  return (y - 1) * Screen::kWidth + (x - 1);
}

}  // namespace

void FrameWriter::invalidate() {
  shown_.assign(shown_.size(), Cell{});
  x_ = y_ = 0;
  sgr_.reset();
  cursor_visible_ = false;
}

// Moves the terminal's cursor to (x, y) the cheapest way the known cursor allows: nothing,
// CR, CR LF to the next row, forward over a gap (by CUF or by writing again the cells in
// between, when they show the same colours), else an absolute CUP.
void FrameWriter::move_to(std::string& out, const Screen& screen, int x, int y) {
  if (x_ == x && y_ == y) return;
  std::string best = cursor_position(x, y);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (y_ == y && x == 1) consider("\r");
  // y never passes 25, so this line feed cannot scroll a terminal of 25 rows or more.
  if (y_ != 0 && y_ + 1 == y && x == 1) consider("\r\n");
  if (y_ == y && x_ != 0 && x > x_) {
    consider(cursor_forward(x - x_));
    // Writing the gap again is cheaper for a cell or two, if the terminal shows exactly
    // those cells in the colours it has now.
    std::string again;
    bool usable = sgr_.has_value();
    for (int gx = x_; usable && gx < x; ++gx) {
      const Cell& now = screen.cell(gx, y);
      usable = now.known && shown_[index_of(gx, y)] == now && now.attr == *sgr_;
      if (usable) again += charset_.glyph(now.ch);
    }
    if (usable) consider(std::move(again));
  }
  out += best;
  x_ = x;
  y_ = y;
}

// Writes one cell where the cursor stands and follows the cursor the way the terminal moves
// it: after the last column the terminal holds a pending wrap, so the column is unknown until
// the next move (which is never a printable character).
void FrameWriter::put_cell(std::string& out, const Cell& cell, int x, int y) {
  if (sgr_ != cell.attr) {
    append_sgr(out, cell.attr);
    sgr_ = cell.attr;
  }
  out += charset_.glyph(cell.ch);
  shown_[index_of(x, y)] = cell;
  x_ = x < Screen::kWidth ? x + 1 : 0;
}

std::string FrameWriter::frame(const Screen& screen) {
  std::string cells;
  for (int y = 1; y <= Screen::kHeight; ++y) {
    // Most rows are as they were sent: one comparison of the row's bytes skips them (a row's
    // cells lie side by side in the model as in `shown_`).
    if (std::memcmp(&screen.cell(1, y), &shown_[index_of(1, y)], sizeof(Cell) * Screen::kWidth) ==
        0)
      continue;
    for (int x = 1; x <= Screen::kWidth; ++x) {
      const Cell& cell = screen.cell(x, y);
      if (!cell.known || shown_[index_of(x, y)] == cell) continue;
      move_to(cells, screen, x, y);
      put_cell(cells, cell, x, y);
    }
  }
  std::string out;
  // The cursor is hidden while cells are painted, so it is never seen jumping about.
  if (!cells.empty()) {
    out += kEscByte;
    out += "[?25l";
    out += cells;
    cursor_visible_ = false;
  }
  move_to(out, screen, screen.cursor_screen_x(), screen.cursor_screen_y());
  if (!cursor_visible_) {
    out += kEscByte;
    out += "[?25h";
    cursor_visible_ = true;
  }
  if (screen.beeps() > beeps_) out += '\a';  // several beeps since the last frame sound once
  beeps_ = screen.beeps();
  return out;
}

}  // namespace classbook::console
