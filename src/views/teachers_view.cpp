// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The teachers view: the teachers of one subject, read from its teacher list.
#include <string>
#include <variant>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Asks for a subject until Esc confirms it, then shows the subject's teachers until Esc
// comes as the second of two keys; a subject without a teacher list is told in the notice
// and shows nothing. Then rows 2-24 are cleared in the attribute current (light grey after
// the list, black when there was none).
void teachers_view(Console& con, DataTree& tree) {
  std::string subject;

  con.set_window(kAskWindow);
  con.set_background(console::kBlack);
  con.clear_window();
  // Any key but Esc after the subject asks again, below, without clearing.
  do {
    con.write_line("Введите предмет"_cp);
    subject = con.read_line();
  } while (con.read_key() != console::kEsc);
  con.clear_window();

  const reg::LookUp<std::string> found = reg::look_up_teachers(tree, subject);
  if (const auto* missing = std::get_if<reg::Missing>(&found)) {
    menus::tell(con, *missing);
  } else {
    const std::string& teachers = std::get<std::string>(found);
    con.set_window(menus::kWorkAreaButLastRow);
    con.set_background(console::kLightGrey);
    // Each pass reads two keys and only the second one counts.
    do {
      con.clear_window();
      con.write_text("Учителя преподающие "_cp);
      con.write_line(subject);
      con.write_line(teachers);
      con.read_key();
    } while (con.read_key() != console::kEsc);
  }

  con.set_window(menus::kWorkAreaButLastRow);
  con.clear_window();
}

}  // namespace classbook::views
