// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Edit submenu of the main entry "(П)равка ".
#include "entry/entry.hpp"
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::entry {

using namespace cp866::literals;

namespace {
// Where the main loop goes on: "П(р)оизводитель " from column 17 of the menu bar.
constexpr console::Window kLeaves{17, 1, 80, 2};
}  // namespace

// Three entries with deferred activation: fill in the grade entry, append its grades to the
// student's sheet, or clear it. The entry lives as long as one opening of the submenu. On
// Esc the window turns light grey and (17,1)-(80,2) is left.
void edit_submenu(Console& con, DataTree& tree) {
  EditFields fields;
  // The sheet must exist already: saving never creates a sheet or its directories. When it
  // does not, a notice says so and the fields stay, to be corrected and saved again.
  const auto save = [&] {
    if (const auto missing =
            reg::missing_for_grades(tree, fields.class_name, fields.subject, fields.student))
      menus::tell(con, *missing);
    else
      reg::append_grades(tree, fields.class_name, fields.subject, fields.student, fields.grades);
  };
  const menus::Entry entries[] = {
      {.label = "Внести изменения "_cp, .action = [&] { grade_entry_form(con, fields); }},
      {.label = "Сохранить изменения"_cp, .action = save},
      {.label = "Удалить изменения"_cp, .action = [&] { fields = EditFields{}; }},
  };
  menus::Menu menu(con, entries,
                   {menus::Activation::Deferred, menus::Labels::Down, menus::kUpDown});
  con.set_window(kEditMenu);
  menus::run_until_esc(menu, [&] { con.clear_window(); });

  con.set_background(console::kLightGrey);
  con.clear_window();
  con.set_window(kLeaves);
}

}  // namespace classbook::entry
