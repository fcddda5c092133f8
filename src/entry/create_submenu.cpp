// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Create submenu of the File submenu's entry "Создать".
#include "entry/entry_routines.hpp"
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::entry {

using namespace cp866::literals;

namespace {
constexpr console::Window kWindow{20, 5, 30, 7};
constexpr std::string_view kTeacherLabel = "Учителя"_cp;
// Back from a student's registration the pass writes "Учителя" again, highlighted as the
// registration's label was, and draws "Ученика" under it.
constexpr std::string_view kAfterStudent[] = {kTeacherLabel};
}  // namespace

// "Учителя" / "Ученика" with deferred activation, black: the current entry's registration
// runs right after its label when the key that ended the previous pass was Space. After a
// teacher's registration the pass goes on at the window's top, so that "Ученика" stands
// over "Учителя" until the next key.
void create_submenu(Console& con, DataTree& tree) {
  const menus::Entry entries[] = {
      {.label = kTeacherLabel,
       .action = [&] { add_teacher(con, tree); },
       .resume = {.window = kWindow, .background = console::kBlack}},
      {.label = "Ученика"_cp,
       .action = [&] { add_student(con, tree); },
       .resume = {.window = kWindow, .background = console::kBlack, .texts = kAfterStudent}},
  };
  menus::Menu menu(con, entries,
                   {.activation = menus::Activation::Deferred,
                    .labels = menus::Labels::Down,
                    .moves = menus::kUpDown});
  menus::run_submenu(menu, {.window = kWindow, .background = console::kBlack});
}

}  // namespace classbook::entry
