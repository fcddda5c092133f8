// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Registering a teacher: the Create submenu's "Учителя".
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// Two prompts in a window over the submenu, then the teacher joins the subject's teacher
// list. The subject's teacher directory and list must exist: the register never makes them,
// and a missing one is told in a notice, with nothing written. The prompts' window ends
// light grey.
void add_teacher(Console& con, DataTree& tree) {
  con.set_window(kRegistration);
  con.set_background(console::kBlack);
  con.clear_window();

  con.write_line("Введите имя учителя:"_cp);
  const std::string teacher = con.read_line();
  con.clear_window();
  con.write_line("Введите предмет:"_cp);
  const std::string subject = con.read_line();

  if (const auto missing = reg::save_teacher(tree, teacher, subject)) menus::tell(con, *missing);

  con.set_background(console::kLightGrey);
  con.clear_window();
}

}  // namespace classbook::entry
