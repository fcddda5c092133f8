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

namespace {
constexpr console::Window kWindow{10, 5, 20, 7};
}  // namespace

// The two-entry menu with immediate activation, black over the light-grey work area, until
// Esc at its navigation read; the close turns the whole work area light grey. Back from the
// teachers view the pass draws "Ученика" at the window's top. After "Ученика"'s activation
// read, whatever it took, the navigation read waits at the window's top-left.
void open_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      {.label = "Учителя"_cp,
       .action = [&] { teachers_view(con, tree); },
       .resume = {.window = kWindow}},
      {.label = "Ученика"_cp,
       .action = [&] { student_submenu(con, tree); },
       .resume = {.window = kWindow, .after_any_key = true}},
  };
  menus::Menu menu(con, entries,
                   {.activation = menus::Activation::Immediate,
                    .labels = menus::Labels::Down,
                    .moves = menus::kUpDown});
  menus::run_submenu(
      menu, {.window = kWindow, .background = console::kBlack, .ground = menus::kWorkArea});
}

}  // namespace classbook::views
