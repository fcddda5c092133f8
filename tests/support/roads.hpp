// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The roads through the menus: the key presses that lead from the start of the program to
// each menu, form and view. They are functions, not constants: the harness's key constants
// are not ready during static initialisation.
#pragma once

#include <string>
#include <vector>

#include "session.hpp"

namespace classbook::testing {

// ---- The entry menus.

// A typed line: its characters, then Enter.
inline std::vector<Input> line(std::string text) {
  return {Input(std::move(text)), Enter};
}

// "(Ф)айл ", its submenu open and waiting at its first key read on "Открыть".
inline std::vector<Input> file_menu() {
  return {"M", Space};
}
// "Создать" activated: the Create submenu waits on "Учителя".
inline std::vector<Input> create_menu() {
  return {"M", Space, Down, Space};
}
// "Учителя" activated: the teacher's name is asked.
inline std::vector<Input> teacher_form() {
  return {"M", Space, Down, Space, Space};
}
// "Ученика" activated: the class is asked.
inline std::vector<Input> student_form() {
  return {"M", Space, Down, Space, Down, Space};
}
// "(П)равка ": the Edit submenu waits on "Внести изменения ".
inline std::vector<Input> edit_menu() {
  return {"M", "M", Space};
}

// Registers a teacher of a subject and closes both submenus.
inline std::vector<Input> add_teacher(const std::string& teacher, const std::string& subject) {
  return keys({teacher_form(), line(teacher), line(subject), {Esc, Esc}});
}

// Registers a student of a class in the subjects, typing the terminator "1" after them,
// and closes both submenus.
inline std::vector<Input> add_student(const std::string& class_name, const std::string& student,
                                      const std::vector<std::string>& subjects) {
  std::vector<Input> out = keys({student_form(), line(class_name), line(student)});
  for (const auto& subject : subjects) out = keys({out, line(subject)});
  return keys({out, line("1"), {Esc, Esc}});
}

// Fills in the grade entry form from the Edit submenu.
inline std::vector<Input> fill_form(const std::string& class_name, const std::string& student,
                                    const std::string& subject, const std::string& grades) {
  return keys(
      {edit_menu(), {Space, Space}, line(class_name), line(student), line(subject), line(grades)});
}

// After the form: "Сохранить изменения" activated.
inline std::vector<Input> save() {
  return {Down, Space};
}

// ---- The views.

// Left makes "(О)ткрыть " current (its 0 wraps to entry 6, its 75 steps back to 5); Space
// opens it on the next pass. The Open submenu then waits at "Учителя"'s activation read.
inline std::vector<Input> open_from_bottom_bar() {
  return {Left, Space};
}

// Right makes "(Ф)айл " current; Space opens the File submenu and Space again its "Открыть".
inline std::vector<Input> open_from_file_submenu() {
  return {Right, Space, Space};
}

// Into the teachers view, the subject typed and confirmed with Esc.
inline std::vector<Input> teachers_of(const std::string& subject) {
  return keys({open_from_bottom_bar(), {Space, subject, Enter, Esc}});
}

// Down to "Ученика" (its 0 is discarded at the activation read), Space, and the class
// confirmed with Esc. The Student submenu then waits at "Оценки"'s activation read.
inline std::vector<Input> student_submenu_of(const std::string& class_name) {
  return keys({open_from_bottom_bar(), {Down, Space, class_name, Enter, Esc}});
}

// Into the grades view: the subject confirmed with Esc, then the student.
inline std::vector<Input> grades_of(const std::string& class_name, const std::string& subject,
                                    const std::string& student) {
  return keys({student_submenu_of(class_name), {Space, subject, Enter, Esc, student, Enter}});
}

// Down to "Список учеников" and Space.
inline std::vector<Input> class_list_of(const std::string& class_name) {
  return keys({student_submenu_of(class_name), {Down, Space}});
}

}  // namespace classbook::testing
