// The Open submenu: "Учителя" leads to the teachers of a subject, "Ученика" to the Student
// submenu. Each pass repaints the light-grey work area, since the views draw all over it.
#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/view_routines.hpp"
#include "views/views.hpp"

namespace classbook::views {

using namespace cp866::literals;

// Runs the two-entry menu with immediate activation until Esc at its navigation read, then
// leaves the work area light grey with the window (1,2)-(80,25), so that the caller's next
// label lands at the work area's top-left.
void open_submenu(Console& con, DataTree& tree) {
  std::int16_t selection = 1;
  std::uint8_t key = 0;

  con.set_window(10, 5, 20, 7);
  con.set_background(0);
  do {
    con.set_window(1, 2, 80, 25);
    con.set_background(15);
    con.clear_window();
    con.set_window(10, 5, 20, 7);
    con.set_background(0);
    con.clear_window();

    if (selection == 1) {
      con.high_video();
      con.write_line("Учителя"_cp);
      key = con.read_key();
      // The view leaves this menu's window; the selection stays on "Учителя".
      if (key == console::kSpace) teachers_view(con, tree);
    }
    if (selection != 1) {
      con.norm_video();
      con.write_line("Учителя"_cp);
    }
    if (selection == 2) {
      con.high_video();
      con.write_line("Ученика"_cp);
      key = con.read_key();
      if (key == console::kSpace) {
        student_submenu(con, tree);
        con.clear_window();
      }
      // Back in this menu's window, so that the navigation read below waits here.
      con.set_window(10, 5, 20, 7);
      selection = 2;
    }
    if (selection != 2) {
      con.norm_video();
      con.write_line("Ученика"_cp);
    }

    key = con.read_key();
    selection = step_selection(selection, key, console::kScanUp, console::kScanDown, 2);
  } while (key != console::kEsc);

  con.set_background(15);
  con.set_window(1, 2, 80, 25);
  con.clear_window();
}

}  // namespace classbook::views
