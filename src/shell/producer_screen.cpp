// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The producer screen of the main entry "П(р)оизводитель ".
#include "shell/shell_routines.hpp"

namespace classbook::shell {

// Shows the producer line over the screen, in the attribute it is given, until a key (or
// the first code of one) arrives, then paints rows 3-24 light grey.
void producer_screen(Console& con) {
  con.set_window(1, 1, 80, 25);
  con.goto_xy(20, 15);
  con.write_text("Tolvane 2008-2009");

  con.read_key();  // any key closes the screen; an arrow's scan code is left for the caller

  con.set_window(1, 3, 80, 24);
  con.set_background(console::kLightGrey);
  con.clear_window();
}

}  // namespace classbook::shell
