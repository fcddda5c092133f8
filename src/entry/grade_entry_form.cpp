// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The grade entry form of the Edit submenu's "Внести изменения ".
#include "entry/entry_routines.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// Shows the form's title in the window it is given until Space or Esc. Space turns that
// window light grey and asks for class, student, subject and grades in a narrow window where
// prompt and typed text wrap, which ends light grey too; Esc leaves the fields as they were
// and the given window light grey. Any other key only redraws the title.
void grade_entry_form(Console& con, EditFields& fields) {
  std::uint8_t key = 0;

  // Each prompt is followed by its answer on the same rows, then the window is cleared.
  auto ask = [&](std::string_view prompt, std::string& field) {
    con.write_text(prompt);
    field = con.read_line();
    con.clear_window();
  };

  con.set_background(console::kBlack);
  do {
    con.clear_window();
    con.high_video();
    con.write_text("Внести оценки в классный журнал"_cp);
    key = con.read_key();
    if (key == console::kSpace) {
      con.set_background(console::kLightGrey);
      con.clear_window();
      con.set_window(4, 4, 10, 20);
      con.set_background(console::kBlack);
      con.clear_window();
      ask("Введите класс"_cp, fields.class_name);
      ask("Введите имя ученика"_cp, fields.student);
      ask("Введите название предмета"_cp, fields.subject);
      ask("Введите оценки"_cp, fields.grades);
    }
  } while (key != console::kSpace && key != console::kEsc);

  con.set_background(console::kLightGrey);
  con.clear_window();
}

}  // namespace classbook::entry
