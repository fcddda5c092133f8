// The teachers view: the teachers of one subject, read from its teacher list.
#include <string>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Asks for a subject until Esc confirms it, then shows the subject's teachers until Esc
// comes as the second of two keys; a subject without a teacher list shows nothing. Leaves
// rows 2-24 cleared in the attribute then current and the Open submenu's window selected.
void teachers_view(Console& con, DataTree& tree) {
  std::string subject;
  std::string list;
  std::uint8_t key = 0;

  con.set_window(10, 5, 50, 20);
  con.set_background(0);
  con.clear_window();
  // Any key but Esc after the subject asks again, below, without clearing.
  do {
    con.write_line("Введите предмет"_cp);
    subject = con.read_line();
    key = con.read_key();
  } while (key != console::kEsc);
  con.clear_window();

  const std::string path = reg::teacher_list_path(reg::teacher_top_for_reading(), subject);
  if (reg::can_open(tree, path)) {
    {
      reg::TextFile f(tree);
      f.open_for_reading(path);
      list = reg::gather_lines(f);
      f.close_file();
    }
    con.set_window(1, 2, 80, 24);
    con.set_background(15);
    con.clear_window();
    // Each pass reads two keys and only the second one counts.
    do {
      con.clear_window();
      con.write_text("Учителя преподающие "_cp);
      con.write_line(subject);
      con.write_line(list);
      con.read_key();
    } while (con.read_key() != console::kEsc);
  }

  // Light grey after the list was shown, black when there was none to show.
  con.set_window(1, 2, 80, 24);
  con.clear_window();
  con.set_window(10, 5, 20, 7);
}

}  // namespace classbook::views
