// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The frame writer: compares the screen model with what the terminal was last sent and emits
// only the difference, as text in the terminal's character set, ANSI colours, erasures and
// cursor moves.
//
// It keeps a record of what every cell shows (`shown_`), the terminal's cursor and its current
// colours. A cell never sent holds `known == false`, so it always differs from a model cell
// the program wrote; a cell the program never wrote is skipped, and the terminal goes on
// showing what it showed before the program started.
//
// Cells are compared by appearance: a blank shows only its background. The record is kept in
// the model's own terms: once a row has been brought up to date, it holds the model's cells
// of that row, which look as the terminal shows them (a blank erased in other colours looks
// the same). A row drawn again as it was then compares equal byte for byte, and is skipped
// whole without a look at its cells.
//
// What every key runs through is marked hot, as in the screen model.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/console/cell_look.hpp"
#include "platform/console/frame_writer.hpp"
#include "platform/console/never_written.hpp"

namespace classbook::console {

namespace {

constexpr char kEscByte = '\x1b';
constexpr Attribute kForeground = kForegroundBits, kBackground = kBackgroundBits,
                    kBlink = kBlinkBit;

// ANSI colour number of each DOS colour 0-7 (DOS puts blue at 1, ANSI red).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::size_t kRowBytes = sizeof(Cell) * Screen::kWidth;

// The first and the last cell (0-based) at which two rows differ as bytes, found eight bytes
// at a time; the rows differ somewhere.
[[gnu::hot]] std::pair<int, int> differing_cells(const Cell* a, const Cell* b) {
  static_assert(std::endian::native == std::endian::little);
  using Word = std::uint64_t;
  static_assert(kRowBytes % sizeof(Word) == 0);
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  auto differs_at = [&](std::size_t at) {
    Word wa, wb;
    std::memcpy(&wa, pa + at, sizeof wa);
    std::memcpy(&wb, pb + at, sizeof wb);
    return wa ^ wb;
  };
  std::size_t low = 0;
  Word d = differs_at(low);
  while (d == 0) d = differs_at(low += sizeof(Word));
  const std::size_t first_byte = low + static_cast<std::size_t>(std::countr_zero(d)) / 8;
  std::size_t high = kRowBytes - sizeof(Word);
  d = differs_at(high);
  while (d == 0) d = differs_at(high -= sizeof(Word));
  const std::size_t last_byte =
      high + sizeof(Word) - 1 - static_cast<std::size_t>(std::countl_zero(d)) / 8;
  return {static_cast<int>(first_byte / sizeof(Cell)), static_cast<int>(last_byte / sizeof(Cell))};
}

// Copies a whole row's bytes sixteen at a time, in a loop: one small piece of code for every
// copy the writer makes, where a copy of a known size is otherwise spread out in full at each.
[[gnu::hot]] [[gnu::noinline]] void copy_row(void* to, const void* from) {
  using Pair = std::uint64_t __attribute__((vector_size(16)));
  static_assert(kRowBytes % sizeof(Pair) == 0);
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  for (std::size_t i = 0; i < kRowBytes; i += sizeof(Pair)) {
    Pair pair;
    std::memcpy(&pair, in + i, sizeof pair);
    std::memcpy(out + i, &pair, sizeof pair);
  }
}

// Whether two whole rows hold the same bytes; one piece of code for the writer's comparisons.
[[gnu::hot]] [[gnu::noinline]] bool same_row(const void* a, const void* b) {
  return rows_equal(static_cast<const Cell*>(a), static_cast<const Cell*>(b));
}

[[gnu::hot]] int foreground_code(Attribute attr) {
  const int fg = attr & kForeground;
  return fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8];
}

[[gnu::hot]] int background_code(Attribute attr) {
  return 40 + kAnsiColour[(attr & kBackground) >> 4];
}

// Every number the writer sends is below 1000 (rows, columns, SGR codes).
[[gnu::hot]] int digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

// The writer puts its sequences straight into the frame's room through a pointer of its own,
// which it hands back to the frame once a sequence is made: kept in a register meanwhile, not
// read again from the frame after every byte.

[[gnu::hot]] [[gnu::noinline]] char* put_number(char* p, int n) {
  if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
  if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
  *p++ = static_cast<char>('0' + n % 10);
  return p;
}

// "ESC [ n F", the number left out when it is `left_out`: 1 for a count (CUF, CUB, CUU, CUD,
// ECH), none (-1) for a place (HPA, VPA).
constexpr int kCount = 1, kPlace = -1;
[[gnu::hot]] [[gnu::noinline]] char* put_sequence(char* p, int n, char final_byte, int left_out) {
  *p++ = kEscByte;
  *p++ = '[';
  if (n != left_out) p = put_number(p, n);
  *p++ = final_byte;
  return p;
}

[[gnu::hot]] int count_sequence_size(int n) {
  return 3 + (n > 1 ? digits(n) : 0);
}

[[gnu::hot]] int place_sequence_size(int n) {
  return 3 + digits(n);
}

// CUP: "ESC [ row ; column H", with column 1 and row 1 left out where they can be.
[[gnu::hot]] int cursor_position_size(int x, int y) {
  if (x == 1) return y == 1 ? 3 : 3 + digits(y);
  return 4 + digits(y) + digits(x);
}

[[gnu::hot]] [[gnu::noinline]] char* put_cursor_position(char* p, int x, int y) {
  *p++ = kEscByte;
  *p++ = '[';
  if (x != 1 || y != 1) p = put_number(p, y);
  if (x != 1) {
    *p++ = ';';
    p = put_number(p, x);
  }
  *p++ = 'H';
  return p;
}

// One part of a relative cursor move (the row's or the column's), named by its shape's byte,
// with its count and what it costs in bytes:
//   '\n', '\b'        that byte n times (line feeds, backspaces)
//   'A' 'B' 'C' 'D'   CUU, CUD, CUF, CUB by n
//   'd', 'G'          VPA, HPA to n
//   '\r'              CR, then CUF by n when n is not 0
//   kRewrite          the n cells up to the place written again
//   kStay             nothing
struct MovePart {
  char shape;
  int n;
  int cost;
};
constexpr char kStay = 0, kRewrite = 'w';

// Of two parts the cheaper; of equal costs the one looked at first.
[[gnu::hot]] inline void consider(MovePart& best, MovePart part) {
  if (part.cost < best.cost) best = part;
}

// Sends a part other than a rewrite.
[[gnu::hot]] [[gnu::noinline]] char* put_move_part(char* p, MovePart part) {
  switch (part.shape) {
    case kStay:
      return p;
    case '\n':
    case '\b':
      for (int i = 0; i < part.n; ++i) *p++ = part.shape;
      return p;
    case 'd':
    case 'G':
      return put_sequence(p, part.n, part.shape, kPlace);
    case '\r':
      *p++ = '\r';
      return part.n == 0 ? p : put_sequence(p, part.n, 'C', kCount);
    default:
      return put_sequence(p, part.n, part.shape, kCount);
  }
}

constexpr std::string_view kHideCursor = "\x1b[?25l", kShowCursor = "\x1b[?25h";
// Terminals read their side of the pty in blocks of at least 4 KiB and draw once a block is
// taken in, so a frame that fits in one never shows the cursor on its way; only a larger one
// (a repaint of the whole screen) may be drawn in parts, and hides the cursor meanwhile.
constexpr std::size_t kDrawnAtOnce = 4096;
constexpr std::string_view kEraseToEndOfRow = "\x1b[K";

// Rows are compared as bytes first, which needs cells without padding.
static_assert(std::has_unique_object_representations_v<Cell>);

}  // namespace

FrameWriter::FrameWriter(Terminal terminal, Charset charset)
    : terminal_(terminal), charset_(std::move(charset)), shown_(never_written_screen()) {
  // A full repaint is the largest frame; its room is taken once.
  out_.make_room(16384);
}

void FrameWriter::invalidate() {
  shown_ = never_written_screen();
  other_look_valid_ = 0;
  rows_unsent_ = ~0u;
  x_ = y_ = 0;
  sgr_known_ = false;
  cursor_visible_ = false;
}

// Brings the terminal's colours to `wanted`, sending only the parts that change. A blank
// needs only its background: its foreground and blink stay as the terminal has them.
[[gnu::hot]] void FrameWriter::set_attribute(Attribute wanted, bool blank) {
  char* p = out_.end();
  *p++ = kEscByte;
  *p++ = '[';
  if (!sgr_known_) {
    // Nothing is known of the terminal's colours: one full setting, from a reset.
    *p++ = '0';
    *p++ = ';';
    p = put_number(p, foreground_code(wanted));
    *p++ = ';';
    p = put_number(p, background_code(wanted));
    if (wanted & kBlink) *p++ = ';', *p++ = '5';
    *p++ = 'm';
    out_.end_at(p);
    sgr_ = wanted;
    sgr_known_ = true;
    return;
  }
  if (blank) wanted = static_cast<Attribute>((sgr_ & ~kBackground) | (wanted & kBackground));
  const Attribute differs = wanted ^ sgr_;
  if (differs == 0) return;
  // Only the parameters that change, ';' between them.
  char* const first = p;
  auto parameter = [&](int code) {
    if (p != first) *p++ = ';';
    p = put_number(p, code);
  };
  if (differs & kForeground) parameter(foreground_code(wanted));
  if (differs & kBackground) parameter(background_code(wanted));
  if (differs & kBlink) parameter(wanted & kBlink ? 5 : 25);
  *p++ = 'm';
  out_.end_at(p);
  sgr_ = wanted;
}

// Writes one cell where the cursor stands and follows the cursor the way the terminal moves
// it: after the last column the terminal holds a pending wrap, so the column is unknown until
// the next move (which is never a printable character).
// Inline, and the colours looked at here first: mostly they are what the cell needs already.
[[gnu::hot]] inline void FrameWriter::put_cell(const Cell& cell, int x, int y) {
  const bool blank = is_blank(cell.ch);
  const Attribute must_match = blank ? kBackground : 0xFF;
  if (!sgr_known_ || ((cell.attr ^ sgr_) & must_match) != 0) set_attribute(cell.attr, blank);
  out_.append_glyph(charset_, cell.ch);
  shown(x, y) = cell;
  x_ = x < Screen::kWidth ? x + 1 : 0;
}

// The bytes of writing again the cells from..to-1 of row y, or -1 when that would change how
// one of them looks (it changed, or the terminal's colours now are not its colours).
[[gnu::hot]] int FrameWriter::rewrite_cost(const Screen& screen, int from, int to, int y) const {
  if (!sgr_known_) return -1;
  int cost = 0;
  const Cell* row = screen.row(y);
  for (int x = from; x < to; ++x) {
    const Cell& now = row[x - 1];
    const Cell& was = shown(x, y);
    if (!now.known || !looks_same(was, now)) return -1;
    const Attribute must_match = is_blank(now.ch) ? kBackground : 0xFF;
    if (((now.attr ^ sgr_) & must_match) != 0) return -1;
    cost += static_cast<int>(charset_.glyph(now.ch).size());
  }
  return cost;
}

namespace {

// The cheapest row part from row `from` to row `to`: none, line feeds, CUD, CUU or VPA.
// (Each part is chosen in a function of its own: together the compiler spreads the cases of
// one over the cases of the other, in code many times larger.)
[[gnu::hot]] [[gnu::noinline]] MovePart row_part(int from, int to) {
  const int dy = to - from;
  MovePart row{'d', to, place_sequence_size(to)};
  if (dy == 0) return {kStay, 0, 0};
  if (dy > 0) {
    // `to` never passes 25, so line feeds cannot scroll a terminal of 25 rows or more.
    consider(row, {'\n', dy, dy});
    consider(row, {'B', dy, count_sequence_size(dy)});
  } else {
    consider(row, {'A', -dy, count_sequence_size(-dy)});
  }
  return row;
}

// The cheapest column part to column `to` that writes no cell: none, CR, CR and CUF, CUF,
// backspaces, CUB or HPA. `from` is 0 while a wrap is pending: then only CR and HPA work.
[[gnu::hot]] [[gnu::noinline]] MovePart column_part(int from, int to) {
  MovePart column{'G', to, place_sequence_size(to)};
  consider(column, {'\r', to - 1, to == 1 ? 1 : 1 + count_sequence_size(to - 1)});
  if (from == 0) return column;
  const int dx = to - from;
  if (dx == 0) return {kStay, 0, 0};
  if (dx > 0) {
    consider(column, {'C', dx, count_sequence_size(dx)});
  } else {
    consider(column, {'\b', -dx, -dx});
    consider(column, {'D', -dx, count_sequence_size(-dx)});
  }
  return column;
}

}  // namespace

// Moves the terminal's cursor to (x, y) the cheapest way the known cursor allows: a row
// part with a column part (or writing again the cells in between), else an absolute CUP.
[[gnu::hot]] void FrameWriter::move_cursor(const Screen& screen, int x, int y) {
  if (y_ != 0) {
    const MovePart row = row_part(y_, y);
    MovePart column = column_part(x_, x);
    // Writing a cell again takes a byte at least: looked at only where that could win.
    const int dx = x - x_;
    if (x_ != 0 && dx > 0 && dx <= 8 && dx < column.cost)
      if (const int cost = rewrite_cost(screen, x_, x, y); cost >= 0)
        consider(column, {kRewrite, dx, cost});
    if (row.cost + column.cost < cursor_position_size(x, y)) {
      // With a wrap pending the column part goes first (it is absolute then, and clears the
      // wrap); otherwise the row part, so that a rewrite writes the cells of the new row.
      char* p = out_.end();
      if (x_ == 0) p = put_move_part(p, column);
      p = put_move_part(p, row);
      if (x_ != 0 && column.shape != kRewrite) p = put_move_part(p, column);
      out_.end_at(p);
      if (column.shape == kRewrite) {
        const Cell* row = screen.row(y);
        for (int gx = x_; gx < x; ++gx) put_cell(row[gx - 1], gx, y);
      }
      x_ = x;
      y_ = y;
      return;
    }
  }
  out_.end_at(put_cursor_position(out_.end(), x, y));
  x_ = x;
  y_ = y;
}

// At a blank that must change: the run of known blanks in its background that starts there is
// erased (EL to the end of the row, ECH over the changed part) where that is shorter than
// writing the blanks out. Leaves x after the cells it dealt with.
[[gnu::hot]] void FrameWriter::erase_or_write_blanks(const Screen& screen, int& x, int y) {
  const Cell* row = screen.row(y);  // row[i - 1] is column i
  const Cell* record = &shown(1, y);
  const Attribute background = row[x - 1].attr & kBackground;
  // One pass over the run: where it ends, the last cell in it that must change, and what
  // writing the blanks out up to that one costs.
  int end = x, last = x, run_cost = 0, write_cost = 0;
  const std::size_t after = static_cast<std::size_t>(Screen::kWidth - x);
  if (std::memcmp(&row[x - 1], &row[x], after * sizeof(Cell)) == 0) {
    // The row ends in copies of this blank (a row cleared, a repaint): the run is the rest
    // of the row, found without a look at each cell.
    end = Screen::kWidth;
    last = row_differs_to_;
    while (last > x && looks_same(record[last - 1], row[last - 1])) --last;
    write_cost = static_cast<int>(charset_.glyph(row[x - 1].ch).size()) * (last - x + 1);
  } else {
    for (int i = x; i <= Screen::kWidth; ++i) {
      const Cell& cell = row[i - 1];
      if (!cell.known || !is_blank(cell.ch) || (cell.attr & kBackground) != background) break;
      end = i;
      run_cost += static_cast<int>(charset_.glyph(cell.ch).size());
      if (i <= row_differs_to_ && !looks_same(record[i - 1], cell)) last = i, write_cost = run_cost;
    }
  }
  const bool to_end = end == Screen::kWidth && terminal_.columns == Screen::kWidth;
  int erase_cost =
      to_end ? static_cast<int>(kEraseToEndOfRow.size()) : count_sequence_size(last - x + 1);
  // ECH leaves the cursor where it was: a later change in the row costs a move over the run.
  if (!to_end)
    for (int i = last + 1; i <= row_differs_to_; ++i)
      if (!looks_same(record[i - 1], row[i - 1])) {
        erase_cost += count_sequence_size(last + 1 - x);
        break;
      }
  if (erase_cost >= write_cost) {
    for (int i = x; i <= last; ++i) {
      if (looks_same(record[i - 1], row[i - 1])) continue;
      move_to(screen, i, y);
      put_cell(row[i - 1], i, y);
    }
    x = last + 1;
    return;
  }
  move_to(screen, x, y);
  set_attribute(row[x - 1].attr, true);
  const int erased_to = to_end ? Screen::kWidth : last;
  if (to_end) {
    out_ += kEraseToEndOfRow;
  } else {
    out_.end_at(put_sequence(out_.end(), last - x + 1, 'X', kCount));
  }
  // The erased cells now look as the model's (a later rewrite over them reads the record).
  std::memcpy(&shown(x, y), &row[x - 1],
              static_cast<std::size_t>(erased_to - x + 1) * sizeof(Cell));
  x = erased_to + 1;
}

[[gnu::hot]] void FrameWriter::write_row(const Screen& screen, int y) {
  const Cell* row = screen.row(y);
  Cell* record = &shown(1, y);
  std::uint8_t* other = &other_look_[static_cast<std::size_t>(y - 1) * kRowBytes];
  const std::uint32_t bit = 1u << (y - 1);
  // A row drawn again as it was is the usual case: one comparison of its bytes skips it. The
  // main loop clears the work area in the colours the last entry left, which alternate from
  // key to key: the other spelling of the same look is kept too, and skipped as well.
  if (same_row(row, record)) return;
  if ((other_look_valid_ & bit) && same_row(row, other)) return;
  if (rows_surely_look_alike(row, record)) {
    copy_row(other, record);
    other_look_valid_ |= bit;
    copy_row(record, row);
    return;
  }
  const std::size_t sent_before = out_.size();
  // Cells equal to the record as bytes look as it does: only the span from the first cell
  // that differs to the last is looked at.
  const auto [first, last] = differing_cells(row, record);
  row_differs_to_ = last + 1;
  // The most a row can take: every cell with a colour change and a move before it.
  out_.make_room(Screen::kWidth * 64);
  for (int x = first + 1; x <= last + 1;) {
    const Cell& cell = row[x - 1];
    if (looks_same(record[x - 1], cell)) {
      ++x;
    } else if (is_blank(cell.ch) && terminal_.erases_in_background) {
      erase_or_write_blanks(screen, x, y);
    } else {
      move_to(screen, x, y);
      put_cell(cell, x, y);
      ++x;
    }
  }
  // Nothing sent: the row as it was recorded and the model's row look alike.
  if (out_.size() == sent_before) {
    copy_row(other, record);
    other_look_valid_ |= bit;
  } else {
    other_look_valid_ &= ~bit;
  }
  // Every cell of the row now looks as the model's: the record takes the model's row.
  copy_row(record, row);
}

[[gnu::hot]] std::string_view FrameWriter::frame(const Screen& screen) {
  out_.clear();
  for (int y = 1; y <= Screen::kHeight; ++y) {
    const std::uint32_t bit = 1u << (y - 1);
    const std::uint32_t version = screen.look_version(y);
    // A row whose look the model has not changed since it was sent is as the terminal shows
    // it, whatever its cells now hold: the record keeps the spelling that was sent.
    if (!(rows_unsent_ & bit) && rows_sent_[static_cast<std::size_t>(y - 1)] == version) continue;
    write_row(screen, y);
    rows_sent_[static_cast<std::size_t>(y - 1)] = version;
    rows_unsent_ &= ~bit;
  }
  out_.make_room(64);  // the cursor's move and the bytes that show it, and a beep
  move_to(screen, screen.cursor_screen_x(), screen.cursor_screen_y());
  if (out_.size() > kDrawnAtOnce) {
    out_.prepend(kHideCursor);
    cursor_visible_ = false;
  }
  if (!cursor_visible_) {
    out_ += kShowCursor;
    cursor_visible_ = true;
  }
  if (screen.beeps() > beeps_) out_ += '\a';  // several beeps since the last frame sound once
  beeps_ = screen.beeps();
  return out_.view();
}

}  // namespace classbook::console
