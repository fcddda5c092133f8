// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The class list view: the students of a class, revealed line by line.
#include <string>
#include <variant>
#include <vector>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Shows the class's header and its first `shown` students over the work area until Esc; Up
// shows one student fewer and Down one more, wrapping between 1 and all of them. A class
// without a list (or with one too long to show) is told in the notice, and returns. The
// work area ends light grey.
void class_list_view(Console& con, DataTree& tree, std::string_view class_name) {
  const reg::LookUp<std::vector<std::string>> found = reg::look_up_class_list(tree, class_name);
  if (const auto* missing = std::get_if<reg::Missing>(&found)) {
    menus::tell(con, *missing);
    return;
  }
  const std::vector<std::string>& students = std::get<std::vector<std::string>>(found);
  const int total = static_cast<int>(students.size());

  con.set_background(console::kLightGrey);
  con.set_window(menus::kWorkArea);
  int shown = total;
  std::uint8_t key = 0;
  do {
    con.clear_window();
    con.write_text(class_name);
    con.write_line(" класс"_cp);
    for (int i = 0; i < shown; ++i) con.write_line(students[i]);
    key = con.read_key();
    if (key == console::kScanUp) shown = menus::wrap(shown - 1, total);
    if (key == console::kScanDown) shown = menus::wrap(shown + 1, total);
  } while (key != console::kEsc);
  con.clear_window();
}

}  // namespace classbook::views
