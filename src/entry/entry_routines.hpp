// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The routines behind the File and Edit submenus, one a file: the Create submenu with its
// two registrations, and the grade entry form. Each draws in windows of its own and
// returns; the menu that called it goes on as its table says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::entry {

using namespace cp866::literals;
using console::Console;
using reg::DataTree;

// Where both registrations ask, over the Create submenu.
inline constexpr console::Window kRegistration{15, 4, 30, 7};

// The grade entry being prepared in one opening of the Edit submenu. Each field starts as a
// single blank, the same as after "Удалить изменения".
struct EditFields {
  std::string class_name = " ";
  std::string student = " ";
  std::string subject = " ";
  std::string grades = " ";
};

// The Create submenu ("Учителя" / "Ученика").
void create_submenu(Console& con, DataTree& tree);

// Asks for a teacher and a subject and appends the teacher to the subject's teacher list,
// or tells what the tree lacks for it.
void add_teacher(Console& con, DataTree& tree);

// Asks for a class, a student and the student's subjects up to "1", and registers the
// student in each subject and in the class list, or tells what the tree lacks for it.
void add_student(Console& con, DataTree& tree);

// The form's title in the window it is given until Space or Esc; Space asks for all four
// fields.
void grade_entry_form(Console& con, EditFields& fields);

}  // namespace classbook::entry
