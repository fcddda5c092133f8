// The Student submenu: a class is asked for, then its grades view and class list view.
#include <string>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Asks for a class until Esc confirms it, then runs the two-entry menu with immediate
// activation until Esc at its navigation read. The menu selects no window of its own: it
// draws under the prompt at first and, after a view, wherever that view left the window.
void student_submenu(Console& con, DataTree& tree) {
  std::string class_name;
  std::int16_t selection = 1;
  std::uint8_t key = 0;

  con.clear_window();
  con.set_window(10, 5, 50, 20);
  con.set_background(0);
  do {
    con.write_line("Введите класс "_cp);
    class_name = con.read_line();
    key = con.read_key();
  } while (key != console::kEsc);

  do {
    con.clear_window();

    if (selection == 1) {
      con.high_video();
      con.write_line("Оценки"_cp);
      key = con.read_key();
      if (key == console::kSpace) grades_view(con, tree, class_name);
    } else {
      con.norm_video();
      con.write_line("Оценки"_cp);
    }
    if (selection == 2) {
      con.high_video();
      con.write_line("Список учеников"_cp);
      key = con.read_key();
      if (key == console::kSpace) class_list_view(con, tree, class_name);
    } else {
      con.norm_video();
      con.write_line("Список учеников"_cp);
    }

    key = con.read_key();
    selection = step_selection(selection, key, console::kScanUp, console::kScanDown, 2);
  } while (key != console::kEsc);
}

}  // namespace classbook::views
