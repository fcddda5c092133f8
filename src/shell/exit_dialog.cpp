// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The exit dialog of the main entry "(В)ыход".
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"

namespace classbook::shell {

using namespace cp866::literals;

// Asks whether to leave. "Да" is confirmed by Space at its activation read, and the dialog
// closes on Space at the navigation read; so leaving takes two Spaces, and the main loop then
// ends after one more key. The messages run on in the 31 x 2 window and may scroll it.
bool exit_dialog(Console& con) {
  con.set_window(20, 15, 52, 16);
  con.set_background(console::kBrown);
  con.set_foreground(console::kBlack);
  con.write_line("Вы действительно хотите выйти ?"_cp);

  bool confirmed = false;
  const menus::Entry answers[] = {
      {.label = "Да "_cp,
       .action =
           [&] {
             confirmed = true;
             con.write_text("Нажмите ещё раз на пробел"_cp);
           }},
      // "Нет" activates nothing, so it has no activation read: Space at the navigation read
      // closes the dialog whichever answer is current, unconfirmed unless "Да" was.
      {.label = "Нет "_cp},
  };
  menus::Menu dialog(con, answers,
                     {.activation = menus::Activation::Immediate,
                      .labels = menus::Labels::Along,
                      .moves = menus::kLeftRight});
  con.set_window(20, 16, 50, 17);
  menus::run(
      dialog, [&] { con.clear_window(); }, [](std::uint8_t key) { return key == console::kSpace; });

  con.write_text("Нажмите на какуюнибудь клавишу"_cp);
  return confirmed;
}

}  // namespace classbook::shell
