// The routines behind the Open submenu, one a file: the teachers view, the Student submenu
// and its two views. Each leaves the window and attribute the pass that called it goes on
// drawing in.
#pragma once

#include <cstdint>
#include <string_view>

#include "console.hpp"
#include "files.hpp"

namespace classbook::views {

using console::Console;
using files::DataTree;

// Moves a menu's selection of entries 1..last by one on its back and forward keys and wraps
// it around (below 1 becomes last, above last becomes 1); other keys leave it.
inline std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                                   std::uint8_t forward, std::int16_t last) {
  if (key == back) --selection;
  if (key == forward) ++selection;
  if (selection < 1) selection = last;
  if (selection > last) selection = 1;
  return selection;
}

// Asks for a subject and shows its teachers; leaves the Open submenu's window (10,5)-(20,7).
void teachers_view(Console& con, DataTree& tree);

// Asks for a class and offers its grades view and class list view until Esc.
void student_submenu(Console& con, DataTree& tree);

// Asks for a subject and a student and shows the student's grades, stepping through the
// class with Left and Right.
void grades_view(Console& con, DataTree& tree, std::string_view class_name);

// Shows the class's list of students, revealed line by line with Up and Down.
void class_list_view(Console& con, DataTree& tree, std::string_view class_name);

}  // namespace classbook::views
