// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Open submenu: "Учителя" leads to the teachers of a subject, "Ученика" to the Student
// submenu. Each pass repaints the light-grey work area, since the views draw all over it.
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/view_routines.hpp"
#include "views/views.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Runs the two-entry menu with immediate activation until Esc at its navigation read, then
// leaves the work area light grey and selected: its caller goes on at its top-left, where
// the main loop draws "(В)ыход" and the File submenu "Создать".
void open_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      // The teachers view leaves this menu's window.
      {.label = "Учителя"_cp, .action = [&] { teachers_view(con, tree); }},
      // The Student submenu draws wherever its views leave the window; back here, the menu's
      // window is selected again whatever the activation read took, so that the navigation
      // read waits in it.
      {.label = "Ученика"_cp,
       .action =
           [&] {
             student_submenu(con, tree);
             con.clear_window();
           },
       .after_read = [&] { con.set_window(kOpenMenu); }},
  };
  menus::Menu menu(con, entries,
                   {menus::Activation::Immediate, menus::Labels::Down, menus::kUpDown});
  const auto begin_pass = [&] {
    con.set_window(menus::kWorkArea);
    con.set_background(console::kLightGrey);
    con.clear_window();
    con.set_window(kOpenMenu);
    con.set_background(console::kBlack);
    con.clear_window();
  };
  menus::run_until_esc(menu, begin_pass);

  con.set_background(console::kLightGrey);
  con.set_window(menus::kWorkArea);
  con.clear_window();
}

}  // namespace classbook::views
