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
constexpr console::Window kWindow{8, 2, 30, 6};
}  // namespace

// Three entries with deferred activation: fill in the grade entry, append its grades to the
// student's sheet, or clear it. The entry lives as long as one opening of the submenu.
void edit_submenu(Console& con, DataTree& tree) {
  EditFields fields;
  // The sheet must exist already: saving never creates a sheet or its directories. When it
  // does not, a notice says so and the fields stay, to be corrected and saved again.
  const auto save = [&] {
    if (const auto missing = reg::save_grades(tree, fields.class_name, fields.subject,
                                              fields.student, fields.grades))
      menus::tell(con, *missing);
  };
  const menus::Entry entries[] = {
      {.label = "Внести изменения "_cp,
       .action = [&] { grade_entry_form(con, fields); },
       .resume = {.window = kWindow, .background = console::kBlack}},
      {.label = "Сохранить изменения"_cp, .action = save},
      {.label = "Удалить изменения"_cp, .action = [&] { fields = EditFields{}; }},
  };
  menus::Menu menu(con, entries,
                   {.activation = menus::Activation::Deferred,
                    .labels = menus::Labels::Down,
                    .moves = menus::kUpDown});
  menus::run_submenu(menu, {.window = kWindow});
}

}  // namespace classbook::entry
