// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The producer screen of the main entry "П(р)оизводитель ".
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"

namespace classbook::shell {

using namespace cp866::literals;

// Shows the producer line until a key (or the first code of one) arrives, then paints rows
// 3-24 light grey and rewrites the first three labels of the menu bar, still in the
// highlight the main loop chose. Leaves (1,1)-(80,2) with the cursor after those labels,
// so that the bar goes on with "(С)правка" at column 33.
void producer_screen(Console& con) {
  con.set_window(1, 1, 80, 25);
  con.goto_xy(20, 15);
  con.write_text("Tolvane 2008-2009");

  con.read_key();  // any key closes the screen; an arrow's scan code is left for the caller

  con.set_window(1, 3, 80, 24);
  con.set_background(console::kLightGrey);
  con.clear_window();

  con.set_window(1, 1, 80, 2);
  con.set_background(console::kBlack);
  con.write_text("(Ф)айл (П)равка П(р)оизводитель "_cp);
}

}  // namespace classbook::shell
