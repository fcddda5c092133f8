// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The routines behind the File and Edit submenus, one a file: the Create submenu with its
// two registrations, and the grade entry form. Each leaves the window and attribute the
// pass that called it goes on drawing in.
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

// The windows the routines hand on to each other: where one leaves the screen is where its
// caller's pass goes on.
inline constexpr console::Window kFileMenu{1, 2, 10, 6};     // "Открыть" / "Создать"
inline constexpr console::Window kCreateMenu{20, 5, 30, 7};  // "Учителя" / "Ученика"
inline constexpr console::Window kRegistration{15, 4, 30, 7};  // the registrations' prompts
inline constexpr console::Window kEditMenu{8, 2, 30, 6};       // the Edit submenu's entries

// Labels that a routine draws again over its caller's menu, so they must read the same.
inline constexpr std::string_view kCreateLabel = "Создать"_cp;   // the File submenu's second
inline constexpr std::string_view kTeacherLabel = "Учителя"_cp;  // the Create submenu's first

// The grade entry being prepared in one opening of the Edit submenu. Each field starts as a
// single blank, the same as after "Удалить изменения".
struct EditFields {
  std::string class_name = " ";
  std::string student = " ";
  std::string subject = " ";
  std::string grades = " ";
};

// The Create submenu ("Учителя" / "Ученика"); leaves the File submenu's window (1,2)-(10,6)
// with "Найти" and "Создать" written in it.
void create_submenu(Console& con, DataTree& tree);

// Asks for a teacher and a subject and appends the teacher to the subject's teacher list,
// or tells what the tree lacks for it; leaves the Create submenu's window (20,5)-(30,7).
void add_teacher(Console& con, DataTree& tree);

// Asks for a class, a student and the student's subjects up to "1", and registers the
// student in each subject and in the class list, or tells what the tree lacks for it;
// leaves the Create submenu's window with "Учителя" written in it.
void add_student(Console& con, DataTree& tree);

// The form's title until Space or Esc; Space asks for all four fields. Leaves the Edit
// submenu's window (8,2)-(30,6).
void grade_entry_form(Console& con, EditFields& fields);

}  // namespace classbook::entry
