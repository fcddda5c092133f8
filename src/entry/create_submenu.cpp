// The Create submenu of the File submenu's entry "Создать".
#include "entry/entry_routines.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// "Учителя" / "Ученика" with deferred activation: the current entry's registration runs
// right after its label when the key that ended the previous pass was Space. Esc closes it
// and writes "Найти" / "Создать" into the File submenu's window, which it leaves selected.
void create_submenu(Console& con, DataTree& tree) {
  std::int16_t selection = 1;
  std::uint8_t last_key = 0;

  con.set_window(20, 5, 30, 7);
  con.set_background(0);
  con.clear_window();
  do {
    con.clear_window();
    if (selection == 1) {
      con.high_video();
      con.write_line("Учителя"_cp);
      if (last_key == console::kSpace) add_teacher(con, tree);
    } else {
      con.norm_video();
      con.write_line("Учителя"_cp);
    }
    if (selection == 2) {
      con.high_video();
      con.write_line("Ученика"_cp);
      if (last_key == console::kSpace) add_student(con, tree);
    } else {
      con.norm_video();
      con.write_line("Ученика"_cp);
    }

    last_key = con.read_key();
    selection = step_selection(selection, last_key, console::kScanUp, console::kScanDown, 2);
  } while (last_key != console::kEsc);

  con.set_background(15);
  con.clear_window();
  con.set_window(1, 2, 10, 6);
  con.set_background(0);
  con.write_line("Найти"_cp);
  con.write_line("Создать"_cp);
}

}  // namespace classbook::entry
