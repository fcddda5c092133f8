// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The screen model: cells, the output window, the cursor and the current attribute, changed
// in memory only.
//
// What every key runs through is marked hot ([[gnu::hot]]): the compiler gathers such code in
// one stretch of the program, so that a key, coming after a pause that leaves the caches
// cold, touches few lines and pages of code.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/console/cell_look.hpp"
#include "platform/console/console.hpp"
#include "platform/console/never_written.hpp"

namespace classbook::console {

Screen::Screen(Attribute start_attribute)
    : cells_(never_written_screen()),
      attr_(static_cast<Attribute>(start_attribute & 0x7F)),
      start_attr_(static_cast<Attribute>(start_attribute & 0x7F)) {
  blank_row_attr_.fill(kNotBlankRow);
}

[[gnu::hot]] void Screen::set_window(int x1, int y1, int x2, int y2) {
  if (!(1 <= x1 && x1 <= x2 && x2 <= kWidth && 1 <= y1 && y1 <= y2 && y2 <= kHeight)) return;
  window_ = {x1, y1, x2, y2};
  cx_ = cy_ = 1;
}

[[gnu::hot]] void Screen::put(int x, int y, Cell value) {
  Cell& cell = at(x, y);
  if (cell == value) return;
  const auto row = static_cast<std::size_t>(y - 1);
  if (!looks_same(cell, value)) ++look_versions_[row];
  cell = value;
  ++row_versions_[row];
  blank_row_attr_[row] = kNotBlankRow;
}

namespace {

void fill(Cell* row, std::size_t width, Cell cell) {
  if (width == Screen::kWidth) {
    fill_row(row, cell);
  } else {
    fill_cells(row, width, cell);
  }
}

}  // namespace

// The menus clear the work area at every pass, mostly over blanks that are there already:
// each row of the window is first compared whole with the blanks it is to hold. The main
// loop clears it in the foreground the last label left, which alternates from pass to pass:
// a whole row that was left blank by the last clear, in the same background, looks the same
// afterwards and keeps its look version; its cells are filled only once something reads or
// writes them (settle), and mostly the next clear brings back the foreground they hold.
[[gnu::hot]] void Screen::clear_window() {
  const std::size_t width = static_cast<std::size_t>(window_.width());
  const Cell blank{' ', attr_, true};
  const bool whole_rows = width == kWidth;
  for (int y = window_.y1; y <= window_.y2; ++y) {
    const auto row_index = static_cast<std::size_t>(y - 1);
    const std::uint32_t bit = 1u << row_index;
    const std::int16_t was_blank_in = blank_row_attr_[row_index];
    if (!whole_rows) {
      settle(y);
      blank_row_attr_[row_index] = kNotBlankRow;
    }
    if (was_blank_in == attr_) continue;
    Cell* row = &cells_[row_index * kWidth + static_cast<std::size_t>(window_.x1 - 1)];
    // Blanks in the same background look the same whatever their foreground: a row a clear
    // left so, or whose cells are all such blanks (a submenu's frame closed in other colours).
    if (was_blank_in != kNotBlankRow && ((was_blank_in ^ attr_) & kBackgroundBits) == 0) {
      if (whole_rows) {
        blank_row_attr_[row_index] = attr_;
        ++row_versions_[row_index];
        // The cells keep the blanks they hold, which this clear may have brought back.
        if (!(stale_rows_ & bit)) {
          stale_attr_[row_index] = static_cast<Attribute>(was_blank_in);
          stale_rows_ |= bit;
        } else if (stale_attr_[row_index] == attr_) {
          stale_rows_ &= ~bit;
        }
        continue;
      }
      fill(row, width, blank);
      ++row_versions_[row_index];
      continue;
    }
    if (whole_rows) {
      stale_rows_ &= ~bit;
      blank_row_attr_[row_index] = attr_;
    }
    bool same_look = false;
    if (was_blank_in == kNotBlankRow) {
      const BlankMatch match = match_blank(row, width, blank);
      if (match == BlankMatch::Holds) continue;
      same_look = match == BlankMatch::LooksLike;
    }
    if (!same_look) ++look_versions_[row_index];
    fill(row, width, blank);
    ++row_versions_[row_index];
  }
  cx_ = cy_ = 1;
}

void Screen::fill_stale_row(int y) const {
  const auto row_index = static_cast<std::size_t>(y - 1);
  stale_rows_ &= ~(1u << row_index);
  fill_row(&cells_[row_index * kWidth],
           {' ', static_cast<Attribute>(blank_row_attr_[row_index]), true});
}

[[gnu::hot]] void Screen::goto_xy(int x, int y) {
  if (x < 1 || y < 1 || x > window_.width() || y > window_.height()) return;
  cx_ = x;
  cy_ = y;
}

[[gnu::hot]] void Screen::set_background(int c) {
  attr_ = static_cast<Attribute>((attr_ & 0x8F) | ((c & 7) << 4));
}

[[gnu::hot]] void Screen::set_foreground(int c) {
  if (c > 15) c = (c & 15) + 128;
  attr_ = static_cast<Attribute>((attr_ & 0x70) | c);
}

[[gnu::hot]] void Screen::high_video() {
  attr_ = static_cast<Attribute>(attr_ | 0x08);
}

[[gnu::hot]] void Screen::norm_video() {
  attr_ = start_attr_;
}

// The window moves up one row; the new bottom row is blank in the current attribute.
// What a cell showed before the program started is not known, so it cannot be moved: a
// never-written cell scrolls up as a blank the terminal is then told to show.
void Screen::scroll_up() {
  for (int y = window_.y1; y < window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) {
      Cell below = at(x, y + 1);
      below.known = true;
      put(x, y, below);
    }
  for (int x = window_.x1; x <= window_.x2; ++x) put(x, window_.y2, {' ', attr_, true});
}

[[gnu::hot]] void Screen::line_feed() {
  if (cy_ < window_.height()) {
    ++cy_;
  } else {
    scroll_up();
  }
}

[[gnu::hot]] void Screen::write_char(std::uint8_t c) {
  switch (c) {
    case 13:  // CR
      cx_ = 1;
      return;
    case 10:  // LF
      line_feed();
      return;
    case 8:  // BS
      if (cx_ > 1) --cx_;
      return;
    case 7:  // BEL
      ++beeps_;
      return;
    default:
      break;
  }
  put(cursor_screen_x(), cursor_screen_y(), {c, attr_, true});
  // The cursor leaves the last column at once, so a character in the bottom-right cell
  // scrolls the window before the next one is written.
  if (++cx_ > window_.width()) {
    cx_ = 1;
    line_feed();
  }
}

// A cell's bytes, as write_text reads them: its character, its attribute, then 1 when known.
static_assert(sizeof(Cell) == 3 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1 &&
              offsetof(Cell, known) == 2);

// write_text's groups: eight characters, read as one word, make three words of cells.
constexpr std::size_t kTextGroup = sizeof(look_detail::Word);
static_assert(kTextGroup * sizeof(Cell) == 3 * sizeof(look_detail::Word));

// Whether a word of eight characters holds a byte below 32 (it may say so of a word that
// holds none, never the other way round).
[[gnu::hot]] constexpr bool has_control_byte(look_detail::Word w) {
  constexpr look_detail::Word kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  return ((w - 32 * kOnes) & ~w & kHighs) != 0;
}

// The three words of the cells that eight characters (a word, little-endian) make in the
// attribute and knownness `held` gives (repeated_words of a cell with character 0): each
// character goes to the first byte of its cell.
[[gnu::hot]] constexpr std::array<look_detail::Word, 3> cells_of_group(
    look_detail::Word text, const std::array<look_detail::Word, 3>& held) {
  auto ch = [&](int i) { return (text >> (8 * i)) & 0xFF; };
  return {held[0] | ch(0) | ch(1) << 24 | ch(2) << 48,
          held[1] | ch(3) << 8 | ch(4) << 32 | ch(5) << 56, held[2] | ch(6) << 16 | ch(7) << 40};
}
static_assert(cells_of_group(0x4847464544434241, repeated_words({0, 0x1E, true})) ==
              std::bit_cast<std::array<look_detail::Word, 3>>(std::array<Cell, 8>{
                  {{'A', 0x1E, true},
                   {'B', 0x1E, true},
                   {'C', 0x1E, true},
                   {'D', 0x1E, true},
                   {'E', 0x1E, true},
                   {'F', 0x1E, true},
                   {'G', 0x1E, true},
                   {'H', 0x1E, true}}}));
static_assert(has_control_byte(0x41414141410D4141) && has_control_byte(0x0041414141414141) &&
              !has_control_byte(0x20FFA08041424344));

// CR, LF, BS and BEL, as bits.
constexpr std::uint32_t kActingControls = 1u << 13 | 1u << 10 | 1u << 8 | 1u << 7;

// The menus write their labels and lines a text at a time: the characters that stop short
// of the window's last column and do not act (CR, LF, BS, BEL) go straight into the row;
// the rest, and the last column with its wrap, go through write_char.
[[gnu::hot]] void Screen::write_text(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const int room = window_.width() - cx_;  // cells left of the last column
    if (room > 0) {
      const int y = cursor_screen_y();
      Cell* cells = &at(cursor_screen_x(), y);
      const std::size_t n = std::min(static_cast<std::size_t>(room), s.size() - i);
      // (The attribute is held in a local: the stores into cells could alias the member.)
      const Attribute attr = attr_;
      const char* text = s.data() + i;
      std::size_t k = 0;
      bool changed = false, look_changed = false;
      // Eight characters at a time while none of them is a control character: the cells they
      // make are three words, compared with the row's and stored whole. Only the first group
      // that changes anything is looked at cell by cell, for whether its look changed.
      const std::array<look_detail::Word, 3> held = repeated_words({0, attr, true});
      for (; k + kTextGroup <= n; k += kTextGroup) {
        look_detail::Word group;
        std::memcpy(&group, text + k, sizeof group);
        if (has_control_byte(group)) break;
        const std::array<look_detail::Word, 3> want = cells_of_group(group, held);
        auto* bytes = reinterpret_cast<unsigned char*>(&cells[k]);
        std::array<look_detail::Word, 3> have;
        std::memcpy(have.data(), bytes, sizeof have);
        if (((have[0] ^ want[0]) | (have[1] ^ want[1]) | (have[2] ^ want[2])) == 0) continue;
        if (!look_changed) {
          const auto wanted = std::bit_cast<std::array<Cell, kTextGroup>>(want);
          for (std::size_t j = 0; j < kTextGroup && !look_changed; ++j)
            look_changed = !looks_same(cells[k + j], wanted[j]);
        }
        changed = true;
        std::memcpy(bytes, want.data(), sizeof want);
      }
      for (; k < n; ++k) {
        const auto c = static_cast<std::uint8_t>(text[k]);
        if (c < 32 && ((1u << c) & kActingControls) != 0) break;
        Cell& cell = cells[k];
        if (cell.ch == c && cell.attr == attr && cell.known) continue;
        const Cell value{c, attr, true};
        look_changed = look_changed || !looks_same(cell, value);
        cell = value;
        changed = true;
      }
      if (changed) {
        ++row_versions_[static_cast<std::size_t>(y - 1)];
        blank_row_attr_[static_cast<std::size_t>(y - 1)] = kNotBlankRow;
      }
      if (look_changed) ++look_versions_[static_cast<std::size_t>(y - 1)];
      cx_ += static_cast<int>(k);
      i += k;
      if (i == s.size()) break;
    }
    write_char(static_cast<std::uint8_t>(s[i++]));
  }
}

[[gnu::hot]] void Screen::write_line(std::string_view s) {
  write_text(s);
  write_char(13);
  write_char(10);
}

}  // namespace classbook::console
