// The File submenu of the main entry "(Ф)айл ".
#include "entry/entry.hpp"
#include "entry/entry_routines.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/views.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// "Открыть" / "Создать" under the menu bar. Every pass reads two keys: right after the
// current entry is drawn (Space there runs its submenu, anything else is dropped), and at
// the end, where Up and Down move and Esc closes. On close the window is painted light grey
// and (8,1)-(80,2) is left, so that the bar goes on after "(Ф)айл ".
void file_submenu(Console& con, DataTree& tree) {
  std::int16_t selection = 1;
  std::uint8_t key = 0;

  con.set_window(1, 2, 10, 6);
  do {
    con.clear_window();
    if (selection == 1) {
      // Both labels come before the activation read; "Создать" is written again below.
      con.high_video();
      con.write_line("Открыть"_cp);
      con.norm_video();
      con.write_line("Создать"_cp);
      key = con.read_key();
      if (key == console::kSpace) views::open_submenu(con, tree);
    }
    if (selection != 1) {
      con.norm_video();
      con.write_line("Открыть"_cp);
    }
    if (selection == 2) {
      con.high_video();
      con.write_line("Создать"_cp);
      con.norm_video();
      key = con.read_key();
      if (key == console::kSpace) create_submenu(con, tree);
    }
    if (selection != 2) {
      con.norm_video();
      con.write_line("Создать"_cp);
    }

    key = con.read_key();
    selection = step_selection(selection, key, console::kScanUp, console::kScanDown, 2);
  } while (key != console::kEsc);

  // 100 blanks fill the 50-cell window twice over, scrolling it light grey.
  con.clear_window();
  for (int i = 0; i < 100; ++i) {
    con.set_background(15);
    con.write_char(' ');
  }
  con.set_window(8, 1, 80, 2);
}

}  // namespace classbook::entry
