// The main loop: the menu bar on row 1, the bottom bar on row 25, and the six main entries.
#include "entry/entry.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"
#include "views/views.hpp"

namespace classbook::shell {

using namespace cp866::literals;

namespace {
constexpr std::int16_t kExitNow = 10;  // the exit flag's value that ends the program
constexpr std::uint8_t kLeft = console::kScanLeft, kRight = console::kScanRight;

// The trailing blanks place what follows: the help label fills the menu bar to column 72,
// the exit label the bottom bar to column 79, so that it never reaches the corner cell.
constexpr std::string_view kHelpLabel = "(С)правка                               "_cp;
constexpr std::string_view kExitLabel =
    "(В)ыход                                                              "_cp;
static_assert(kHelpLabel.size() == 40 && kExitLabel.size() == 69);
}  // namespace

// One pass per key read: the work area is cleared, both bars are drawn entry by entry, and
// the current entry's action runs right after its own label when the previous key was
// Space. An action leaves the window where the rest of the bar is to continue.
void main_loop(Console& con, DataTree& tree) {
  std::int16_t menu_index = 0;  // the current entry, 0 before the first key
  std::int16_t exit_flag = 0;   // only the exit dialog sets it
  std::uint8_t last_key = 0;    // the key that ended the previous pass

  // Draws one entry: highlighted and, after a Space, activated when it is the current one.
  auto draw_entry = [&](std::int16_t number, std::string_view label, auto&& action) {
    if (menu_index == number) {
      con.high_video();
      con.write_text(label);
      if (last_key == console::kSpace) action();
    } else {
      con.norm_video();
      con.write_text(label);
    }
  };

  do {
    con.set_window(1, 2, 80, 25);
    con.set_background(15);
    con.clear_window();

    con.set_window(1, 1, 80, 2);
    con.set_background(0);
    draw_entry(1, "(Ф)айл "_cp, [&] { entry::file_submenu(con, tree); });
    draw_entry(2, "(П)равка "_cp, [&] { entry::edit_submenu(con, tree); });
    draw_entry(3, "П(р)оизводитель "_cp, [&] { producer_screen(con); });
    draw_entry(4, kHelpLabel, [] {});

    con.set_window(1, 25, 80, 25);
    draw_entry(5, "(О)ткрыть "_cp, [&] { views::open_submenu(con, tree); });
    draw_entry(6, kExitLabel, [&] { exit_dialog(con, exit_flag); });

    last_key = con.read_key();
    menu_index = step_selection(menu_index, last_key, kLeft, kRight, 6);
  } while (exit_flag != kExitNow);
}

}  // namespace classbook::shell
