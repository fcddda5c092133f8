// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The grades view: a student's grades in one subject, stepping through the class.
#include <optional>
#include <string>
#include <vector>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Asks for a subject (confirmed with Esc) and a student, and returns at once when the
// student has no sheet in that subject. Otherwise shows the sheet until Esc: Left steps
// forward through the class list and Right back, and a neighbour without a sheet is shown
// with his name and no grades. Leaves (1,3)-(80,24) light grey under the last sheet shown.
void grades_view(Console& con, DataTree& tree, std::string_view class_name) {
  std::string subject;

  con.clear_window();
  con.write_line("Введите предмет и нажмите Esc"_cp);
  // Any key but Esc lets the subject be typed again on the next line, without a prompt.
  do {
    subject = con.read_line();
  } while (con.read_key() != console::kEsc);

  con.clear_window();
  con.write_line("Введите ученика"_cp);
  std::string student = con.read_line();

  const std::optional<std::vector<std::string>> sheet =
      reg::read_sheet(tree, class_name, subject, student);
  if (!sheet) return;
  std::string grades = reg::gathered(*sheet);
  // Without a class list there is nobody to step to, and the screen stays.
  const std::vector<std::string> students =
      reg::read_class_list(tree, class_name).value_or(std::vector<std::string>{});
  const int total = static_cast<int>(students.size());

  con.set_window(1, 3, 80, 24);
  int position = 0;  // not yet in the class list: the first Left shows its first student
  std::uint8_t key = 0;
  do {
    con.set_background(15);
    con.clear_window();
    con.write_text("Оценки по "_cp);
    con.write_text(subject);
    con.write_text(" ученика "_cp);
    con.write_line(student);
    con.write_text(grades);
    key = con.read_key();

    const int step = key == console::kScanLeft ? 1 : key == console::kScanRight ? -1 : 0;
    if (step != 0 && total > 0) {
      position = menus::wrap(position + step, total);
      student = students[position - 1];
      const auto neighbours = reg::read_sheet(tree, class_name, subject, student);
      grades = neighbours ? reg::gathered(*neighbours) : std::string();
    }
  } while (key != console::kEsc);
}

}  // namespace classbook::views
