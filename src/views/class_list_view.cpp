// The class list view: the students of a class, revealed line by line.
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Shows the class's header and its first `shown` students over the work area until Esc; Up
// shows one student fewer and Down one more, wrapping between 1 and all of them. A class
// without a list returns at once. Leaves (1,2)-(80,25) light grey.
void class_list_view(Console& con, DataTree& tree, std::string_view class_name) {
  const std::string path = reg::class_list_path(class_name);
  if (!reg::can_open(tree, path)) return;
  std::vector<std::string> students;
  {
    reg::TextFile f(tree);
    f.open_for_reading(path);
    students = reg::read_all_lines(f);
    f.close_file();
  }
  const int total = static_cast<int>(students.size());

  con.set_background(15);
  con.set_window(1, 2, 80, 25);
  int shown = total;
  std::uint8_t key = 0;
  do {
    con.clear_window();
    con.write_text(class_name);
    con.write_line(" класс"_cp);
    for (int i = 0; i < shown; ++i) con.write_line(students[i]);
    key = con.read_key();
    if (key == console::kScanUp) --shown;
    if (key == console::kScanDown) ++shown;
    if (shown < 1) shown = total;
    if (shown > total) shown = 1;
  } while (key != console::kEsc);
  con.clear_window();
}

}  // namespace classbook::views
