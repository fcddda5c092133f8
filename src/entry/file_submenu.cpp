// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The File submenu of the main entry "(Ф)айл ".
#include "entry/entry.hpp"
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/views.hpp"

namespace classbook::entry {

using namespace cp866::literals;

namespace {
// Where the main loop goes on: "(П)равка " from column 8 of the menu bar.
constexpr console::Window kLeaves{8, 1, 80, 2};
}  // namespace

// "Открыть" / "Создать" under the menu bar, with immediate activation. The window is
// selected once, at start: the Create submenu ends by selecting it again, but the Open
// submenu leaves (1,2)-(80,25), and the passes after it draw over the whole work area.
void file_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      // With "Открыть" current both labels come before the activation read, and the pass
      // then writes "Создать" again, on a third line.
      {.label = "Открыть"_cp,
       .action = [&] { views::open_submenu(con, tree); },
       .before_read =
           [&] {
             con.norm_video();
             con.write_line(kCreateLabel);
           }},
      {.label = kCreateLabel,
       .action = [&] { create_submenu(con, tree); },
       .before_read = [&] { con.norm_video(); }},
  };
  menus::Menu menu(con, entries,
                   {menus::Activation::Immediate, menus::Labels::Down, menus::kUpDown});
  con.set_window(kFileMenu);
  menus::run_until_esc(menu, [&] { con.clear_window(); });

  // 100 light-grey blanks fill the 50-cell window twice over and scroll it all grey; after
  // the Open submenu they cover only the first 100 cells of the work area.
  con.clear_window();
  con.set_background(console::kLightGrey);
  for (int i = 0; i < 100; ++i) con.write_char(' ');
  con.set_window(kLeaves);
}

}  // namespace classbook::entry
