// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The main loop: the menu bar on row 1, the bottom bar on row 25, and the six main entries.
#include "entry/entry.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"
#include "views/views.hpp"

namespace classbook::shell {

using namespace cp866::literals;

namespace {
// The trailing blanks place what follows: the help label fills the menu bar to column 72,
// the exit label the bottom bar to column 79, so that it never reaches the corner cell.
constexpr std::string_view kHelpLabel = "(С)правка                               "_cp;
constexpr std::string_view kExitLabel =
    "(В)ыход                                                              "_cp;
static_assert(kHelpLabel.size() == 40 && kExitLabel.size() == 69);
}  // namespace

// One pass per key read, with deferred activation: the work area is cleared, both bars are
// drawn entry by entry, and the current entry's action runs right after its own label when
// the previous key was Space. Each action leaves the window where the rest of the bar goes
// on: the File submenu (8,1)-(80,2), the Edit submenu (17,1)-(80,2), the producer screen
// (1,1)-(80,2) after the first three labels; the Open submenu leaves (1,2)-(80,25), so
// "(В)ыход" lands at the work area's top-left until the next pass. The program ends after
// the pass in which the exit dialog was confirmed.
void main_loop(Console& con, DataTree& tree) {
  bool confirmed = false;
  const menus::Entry entries[] = {
      {.label = "(Ф)айл "_cp, .action = [&] { entry::file_submenu(con, tree); }},
      {.label = "(П)равка "_cp, .action = [&] { entry::edit_submenu(con, tree); }},
      {.label = "П(р)оизводитель "_cp, .action = [&] { producer_screen(con); }},
      {.label = kHelpLabel},
      {.label = "(О)ткрыть "_cp,
       .action = [&] { views::open_submenu(con, tree); },
       .before = [&] { con.set_window(1, 25, 80, 25); }},  // the bottom bar starts here
      {.label = kExitLabel, .action = [&] { confirmed = exit_dialog(con); }},
  };
  // No entry is current before the first key.
  menus::Menu bar(con, entries,
                  {menus::Activation::Deferred, menus::Labels::Along, menus::kLeftRight}, 0);
  const auto begin_pass = [&] {
    con.set_window(menus::kWorkArea);
    con.set_background(console::kLightGrey);
    con.clear_window();
    con.set_window(1, 1, 80, 2);
    con.set_background(console::kBlack);
  };
  menus::run(bar, begin_pass, [&](std::uint8_t) { return confirmed; });
}

}  // namespace classbook::shell
