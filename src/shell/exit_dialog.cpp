// The exit dialog of the main entry "(В)ыход".
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"

namespace classbook::shell {

using namespace cp866::literals;

// Asks whether to leave. "Да" is confirmed by Space read right after it (which sets the
// exit flag) and the dialog closes on Space read after "Нет"; so leaving takes two Spaces,
// and the main loop then ends after one more key. The messages run on in the 31 x 2 window
// and may scroll it.
void exit_dialog(Console& con, std::int16_t& exit_flag) {
  con.set_window(20, 15, 52, 16);
  con.set_background(6);
  con.set_foreground(0);
  con.write_line("Вы действительно хотите выйти ?"_cp);

  std::int16_t selection = 1;  // 1 "Да", 2 "Нет"
  std::uint8_t key = 0;
  con.set_window(20, 16, 50, 17);
  do {
    con.clear_window();
    if (selection == 1) {
      con.high_video();
      con.write_text("Да "_cp);
      key = con.read_key();
      if (key == console::kSpace) {
        exit_flag = 10;
        con.write_text("Нажмите ещё раз на пробел"_cp);
      }
    }
    if (selection != 1) {
      con.norm_video();
      con.write_text("Да "_cp);
    }
    if (selection == 2) {
      con.high_video();
    } else {
      con.norm_video();
    }
    con.write_text("Нет "_cp);

    key = con.read_key();
    selection = step_selection(selection, key, console::kScanLeft, console::kScanRight, 2);
  } while (key != console::kSpace);

  con.write_text("Нажмите на какуюнибудь клавишу"_cp);
  con.set_window(1, 2, 80, 24);
  con.set_background(15);
  con.write_char(' ');
}

}  // namespace classbook::shell
