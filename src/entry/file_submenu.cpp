// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The File submenu of the main entry "(Ф)айл ".
#include "entry/entry.hpp"
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "views/views.hpp"

namespace classbook::entry {

using namespace cp866::literals;

namespace {
constexpr console::Window kWindow{1, 2, 10, 6};
constexpr std::string_view kCreateLabel = "Создать"_cp;
// Back from the Create submenu the pass writes these two lines over its labels, the first
// an entry this menu does not have, and waits at its navigation read under them.
constexpr std::string_view kAfterCreate[] = {"Найти"_cp, kCreateLabel};
}  // namespace

// "Открыть" / "Создать" under the menu bar, with immediate activation; each activation read
// waits in the normal attribute, and on "Открыть" after both labels, so that the pass then
// writes "Создать" again on a third line. Back from the Open submenu the passes draw over
// the whole work area, which it painted; the close then greys only the first 100 cells.
void file_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      {.label = "Открыть"_cp,
       .action = [&] { views::open_submenu(con, tree); },
       .resume = {.window = menus::kWorkArea},
       .preview = kCreateLabel},
      {.label = kCreateLabel,
       .action = [&] { create_submenu(con, tree); },
       .resume = {.window = kWindow, .background = console::kBlack, .texts = kAfterCreate}},
  };
  menus::Menu menu(con, entries,
                   {.activation = menus::Activation::Immediate,
                    .labels = menus::Labels::Down,
                    .moves = menus::kUpDown,
                    .reads_in_normal = true});
  menus::run_submenu(menu, {.window = kWindow, .closing = menus::Frame::Closing::Filled});
}

}  // namespace classbook::entry
