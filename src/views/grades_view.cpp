// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The grades view: a student's grades in one subject, stepping through the class.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

namespace {
// A neighbour without a sheet in the subject is shown with no grades and nothing told: not
// every student takes every subject. A sheet that is there but can't be shown is told.
bool told_over_the_view(const reg::Missing& missing) {
  using What = reg::Missing::What;
  return missing.what == What::Unreadable || missing.what == What::SheetTooLarge;
}
}  // namespace

// Asks for a subject (confirmed with Esc) and a student; when the student has no sheet in
// that subject, the notice says what the tree lacks and the view returns. Otherwise shows the
// sheet until Esc: Left steps forward through the class list and Right back, and a neighbour
// without a sheet is shown with his name and no grades. A record that is there but can't be
// shown (a class list too long to step through, a neighbour's sheet that can't be read) is
// told in the notice over the view. The sheet shown last stays on rows 3-24.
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

  const reg::LookUp<std::string> sheet = reg::look_up_sheet(tree, class_name, subject, student);
  if (const auto* missing = std::get_if<reg::Missing>(&sheet)) {
    menus::tell(con, *missing);
    return;
  }
  std::string grades = std::get<std::string>(sheet);

  // Without a class list there is nobody to step to, and the screen stays.
  std::optional<reg::Missing> untold;
  std::vector<std::string> students;
  auto listed = reg::look_up_class_list(tree, class_name);
  if (auto* list = std::get_if<std::vector<std::string>>(&listed))
    students = std::move(*list);
  else if (std::get<reg::Missing>(listed).what == reg::Missing::What::ClassListTooLong)
    untold = std::get<reg::Missing>(listed);
  const int total = static_cast<int>(students.size());

  con.set_window(1, 3, 80, 24);
  int position = 0;  // not yet in the class list: the first Left shows its first student
  std::uint8_t key = 0;
  do {
    con.set_background(console::kLightGrey);
    con.clear_window();
    con.write_text("Оценки по "_cp);
    con.write_text(subject);
    con.write_text(" ученика "_cp);
    con.write_line(student);
    con.write_text(grades);
    if (untold) {
      menus::tell(con, *untold);
      untold.reset();
    }
    key = con.read_key();

    const int step = key == console::kScanLeft ? 1 : key == console::kScanRight ? -1 : 0;
    if (step != 0 && total > 0) {
      position = menus::wrap(position + step, total);
      student = students[position - 1];
      const auto neighbours = reg::look_up_sheet(tree, class_name, subject, student);
      grades.clear();
      if (const auto* found = std::get_if<std::string>(&neighbours))
        grades = *found;
      else if (told_over_the_view(std::get<reg::Missing>(neighbours)))
        untold = std::get<reg::Missing>(neighbours);
    }
  } while (key != console::kEsc);
}

}  // namespace classbook::views
