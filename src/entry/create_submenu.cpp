// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Create submenu of the File submenu's entry "Создать".
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// "Учителя" / "Ученика" with deferred activation: the current entry's registration runs
// right after its label when the key that ended the previous pass was Space. Esc closes it
// and writes "Найти" / "Создать" into the File submenu's window, which it leaves selected
// with a black background.
void create_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      {.label = kTeacherLabel, .action = [&] { add_teacher(con, tree); }},
      {.label = "Ученика"_cp, .action = [&] { add_student(con, tree); }},
  };
  menus::Menu menu(con, entries,
                   {menus::Activation::Deferred, menus::Labels::Down, menus::kUpDown});
  con.set_window(kCreateMenu);
  con.set_background(console::kBlack);
  menus::run_until_esc(menu, [&] { con.clear_window(); });

  con.set_background(console::kLightGrey);
  con.clear_window();
  // The File submenu's pass goes on after "Найти" / "Создать".
  con.set_window(kFileMenu);
  con.set_background(console::kBlack);
  con.write_line("Найти"_cp);
  con.write_line(kCreateLabel);
}

}  // namespace classbook::entry
