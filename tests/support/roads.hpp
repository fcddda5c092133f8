// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The key presses that lead from the start of the program to each view, for the view tests.
#pragma once

#include <string>
#include <vector>

#include "session.hpp"

namespace classbook::testing {

// Attribute of the views' texts: white on the light-grey work area, and white on black.
inline constexpr console::Attribute kHighOnBlack = 0x0F;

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
