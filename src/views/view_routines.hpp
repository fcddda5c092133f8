// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The routines behind the Open submenu, one a file: the teachers view, the Student submenu
// and its two views. Each draws in windows of its own and returns; the menu that called it
// goes on as its table says.
#pragma once

#include <string_view>

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::views {

using console::Console;
using reg::DataTree;

// Where the teachers view and the Student submenu ask for a subject or a class.
inline constexpr console::Window kAskWindow{10, 5, 50, 20};

// Asks for a subject and shows its teachers.
void teachers_view(Console& con, DataTree& tree);

// Asks for a class and offers its grades view and class list view until Esc.
void student_submenu(Console& con, DataTree& tree);

// Asks for a subject and a student and shows the student's grades, stepping through the
// class with Left and Right.
void grades_view(Console& con, DataTree& tree, std::string_view class_name);

// Shows the class's list of students, revealed line by line with Up and Down.
void class_list_view(Console& con, DataTree& tree, std::string_view class_name);

}  // namespace classbook::views
