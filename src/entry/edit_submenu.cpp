// The Edit submenu of the main entry "(П)равка ".
#include "entry/entry.hpp"
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::entry {

using namespace cp866::literals;

// Three entries with deferred activation: fill in the grade entry, append its grades to the
// student's sheet, or clear it. The entry lives as long as one opening of the submenu. On
// Esc the window is painted light grey and (17,1)-(80,2) is left, so that the bar goes on
// after "(П)равка ".
void edit_submenu(Console& con, DataTree& tree) {
  std::int16_t selection = 1;
  std::uint8_t last_key = 0;
  EditFields fields;

  // Draws one entry: highlighted and, after a Space, activated when it is the current one.
  auto draw_entry = [&](std::int16_t number, std::string_view label, auto&& action) {
    if (selection == number) {
      con.high_video();
      con.write_line(label);
      if (last_key == console::kSpace) action();
    } else {
      con.norm_video();
      con.write_line(label);
    }
  };

  con.set_window(8, 2, 30, 6);
  do {
    con.clear_window();
    draw_entry(1, "Внести изменения "_cp, [&] { grade_entry_form(con, fields); });
    // The sheet must exist already: saving never creates a sheet or its directories. When
    // it does not, a notice says so and the fields stay, to be corrected and saved again.
    draw_entry(2, "Сохранить изменения"_cp, [&] {
      if (const auto missing =
              reg::missing_for_grades(tree, fields.class_name, fields.subject, fields.student))
        menus::notice(con, slip_message(*missing));
      else
        reg::append_grades(tree, fields.class_name, fields.subject, fields.student, fields.grades);
    });
    draw_entry(3, "Удалить изменения"_cp, [&] { fields = EditFields{}; });

    last_key = con.read_key();
    selection = step_selection(selection, last_key, console::kScanUp, console::kScanDown, 3);
  } while (last_key != console::kEsc);

  con.clear_window();
  for (int i = 0; i < 100; ++i) {
    con.clear_window();
    con.set_background(15);
    con.write_char(' ');
  }
  con.set_window(17, 1, 80, 2);
}

}  // namespace classbook::entry
