// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Registering a student: the Create submenu's "Ученика".
#include <vector>

#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::entry {

using namespace cp866::literals;

namespace {
// Typed on its own, it ends the list of subjects; it is not a subject.
constexpr std::string_view kEndOfSubjects = "1";
}  // namespace

// Asks for the class, the student and the subjects, then gives the student a sheet in each
// subject and a line in the class list. Registering a student again is how a subject is
// added to him: sheets that exist keep their grades, and the class list keeps one line.
// Everything is checked before anything is made: a class, class list or name the tree lacks,
// or another student listed with his sheet, is told in a notice and nothing is written.
// The prompts' window ends light grey.
void add_student(Console& con, DataTree& tree) {
  con.set_window(kRegistration);
  con.set_background(console::kBlack);
  con.clear_window();

  con.write_line("Введите класс"_cp);
  const std::string class_name = con.read_line();
  con.write_line("Введите имя ученика"_cp);
  const std::string student = con.read_line();

  std::vector<std::string> subjects;
  for (;;) {
    con.clear_window();
    con.write_text("Введите предметы "_cp);
    std::string subject = con.read_line();
    if (subject == kEndOfSubjects) break;
    // An empty line among the subjects is a slip of the finger, not a subject.
    if (!reg::blank(subject)) subjects.push_back(std::move(subject));
  }

  // The checks are made under the class's lock, with the writing: what they find then is
  // what is told, another program's registration of the moment included.
  if (const auto missing = reg::enrol_student(tree, class_name, student, subjects))
    menus::tell(con, *missing);

  con.set_background(console::kLightGrey);
  con.clear_window();
}

}  // namespace classbook::entry
