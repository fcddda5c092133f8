// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The one-line notice: a slip told on row 24, then the screen as it was.
#include <array>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::menus {

namespace {

using console::Attribute;
using console::Cell;
using console::Console;
using console::Screen;
using namespace cp866::literals;

constexpr int kRow = 24;                    // the work area's last row, above the bottom bar
constexpr Attribute kNoticeColours = 0x4F;  // white on red
// The row's last cell stays blank: a character there would scroll the one-row window.
constexpr std::size_t kRoom = Screen::kWidth - 2;
// Ends the row when the line leaves room for it.
constexpr std::string_view kHint = "Нажмите любую клавишу"_cp;

// Makes `a` the current attribute, from the two colour operations the console offers.
void use_attribute(Console& con, Attribute a) {
  con.set_foreground((a & 0x0F) + ((a & 0x80) ? 16 : 0));
  con.set_background((a >> 4) & 7);
}

}  // namespace

StandingNotice::StandingNotice(Console& con, std::string_view line)
    : con_(con),
      window_(con.window()),
      x_(con.where_x()),
      y_(con.where_y()),
      attribute_(con.attribute()) {
  for (int column = 1; column <= Screen::kWidth; ++column)
    row_[column - 1] = con.cell(column, kRow);
  con.set_window(1, kRow, Screen::kWidth, kRow);
  use_attribute(con, kNoticeColours);
  con.clear_window();
  con.write_char(' ');
  con.write_text(line.substr(0, kRoom));
}

StandingNotice::~StandingNotice() {
  // Two rows, so that writing the row's last cell moves the cursor on instead of scrolling.
  con_.set_window(1, kRow, Screen::kWidth, kRow + 1);
  for (const Cell& cell : row_) {
    use_attribute(con_, cell.attr);
    con_.write_char(cell.ch);
  }
  con_.set_window(window_);
  con_.goto_xy(x_, y_);
  use_attribute(con_, attribute_);
}

void notice(Console& con, std::string_view line) {
  const StandingNotice shown(con, line);
  if (line.size() + 2 + kHint.size() <= kRoom) {
    con.goto_xy(static_cast<int>(Screen::kWidth - kHint.size()), 1);
    con.write_text(kHint);
  }
  if (con.read_key() == 0) con.read_key();  // the scan code of a two-code key
}

}  // namespace classbook::menus
