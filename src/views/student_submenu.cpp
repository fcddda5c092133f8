// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Student submenu: a class is asked for, then its grades view and class list view.
#include <string>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Asks for a class until Esc confirms it, then runs the two-entry menu with immediate
// activation until Esc at its navigation read, and clears the window it drew in last. The
// menu selects no window of its own: it draws under the prompt at first and, after a view,
// in the window the view drew in last.
void student_submenu(Console& con, DataTree& tree) {
  std::string class_name;

  con.clear_window();
  con.set_window(kAskWindow);
  con.set_background(console::kBlack);
  do {
    con.write_line("Введите класс "_cp);
    class_name = con.read_line();
  } while (con.read_key() != console::kEsc);

  const menus::Entry entries[] = {
      {.label = "Оценки"_cp, .action = [&] { grades_view(con, tree, class_name); }},
      {.label = "Список учеников"_cp, .action = [&] { class_list_view(con, tree, class_name); }},
  };
  menus::Menu menu(con, entries,
                   {.activation = menus::Activation::Immediate,
                    .labels = menus::Labels::Down,
                    .moves = menus::kUpDown});
  menus::run_until_esc(menu, [&] { con.clear_window(); });
  con.clear_window();
}

}  // namespace classbook::views
