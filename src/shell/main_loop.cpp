// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The main loop: the menu bar on row 1, the bottom bar on row 25, and the six main entries.
#include "entry/entry.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"
#include "views/views.hpp"

namespace classbook::shell {

using namespace cp866::literals;

namespace {
constexpr std::string_view kFileLabel = "(Ф)айл "_cp;
constexpr std::string_view kEditLabel = "(П)равка "_cp;
constexpr std::string_view kProducerLabel = "П(р)оизводитель "_cp;
// The trailing blanks place what follows: the help label fills the menu bar to column 72,
// the exit label the bottom bar to column 79, so that it never reaches the corner cell.
constexpr std::string_view kHelpLabel = "(С)правка                               "_cp;
constexpr std::string_view kExitLabel =
    "(В)ыход                                                              "_cp;
static_assert(kHelpLabel.size() == 40 && kExitLabel.size() == 69);

// Back from the producer screen, which drew over the menu bar, the bar is written again
// from its start, in the highlight its third label had.
constexpr std::string_view kBarToProducer[] = {kFileLabel, kEditLabel, kProducerLabel};
// Back from the exit dialog, a light-grey blank at the work area's top-left; the key the
// dialog's last words ask for is read after it.
constexpr std::string_view kAfterExit[] = {" "};
}  // namespace

// One pass per key read, with deferred activation: the work area is cleared, both bars are
// drawn entry by entry, and the current entry's action runs right after its own label when
// the previous key was Space. After an action the bar goes on where the entry's resume says:
// after the action's own label, except after the Open submenu, when "(В)ыход" is drawn at
// the work area's top-left until the next pass. The program ends after the pass in which
// the exit dialog was confirmed.
void main_loop(Console& con, DataTree& tree) {
  bool confirmed = false;
  const menus::Entry entries[] = {
      {.label = kFileLabel,
       .action = [&] { entry::file_submenu(con, tree); },
       .resume = {.window = console::Window{8, 1, 80, 2}}},
      {.label = kEditLabel,
       .action = [&] { entry::edit_submenu(con, tree); },
       .resume = {.window = console::Window{17, 1, 80, 2}}},
      {.label = kProducerLabel,
       .action = [&] { producer_screen(con); },
       .resume = {.window = console::Window{1, 1, 80, 2},
                  .background = console::kBlack,
                  .texts = kBarToProducer}},
      {.label = kHelpLabel},
      {.label = "(О)ткрыть "_cp,
       .window = console::Window{1, 25, 80, 25},  // the bottom bar starts here
       .action = [&] { views::open_submenu(con, tree); },
       .resume = {.window = menus::kWorkArea}},
      {.label = kExitLabel,
       .action = [&] { confirmed = exit_dialog(con); },
       .resume = {.window = menus::kWorkAreaButLastRow,
                  .background = console::kLightGrey,
                  .texts = kAfterExit}},
  };
  // No entry is current before the first key.
  menus::Menu bar(con, entries,
                  {.activation = menus::Activation::Deferred,
                   .labels = menus::Labels::Along,
                   .moves = menus::kLeftRight},
                  0);
  const auto begin_pass = [&] {
    con.set_window(menus::kWorkArea);
    con.set_background(console::kLightGrey);
    con.clear_window();
    con.set_window(1, 1, 80, 2);
    con.set_background(console::kBlack);
  };
  menus::run(bar, begin_pass, [&](std::uint8_t) { return confirmed; });
}

}  // namespace classbook::shell
