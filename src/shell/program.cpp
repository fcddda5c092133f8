// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The program's run from start to end: the main loop, and the two ways it ends early.
#include "shell/shell_routines.hpp"

namespace classbook::shell {

Outcome run_classbook(console::Terminal& terminal, DataTree& tree) {
  Console con(terminal);
  try {
    main_loop(con, tree);
  } catch (const files::RuntimeStop& stop) {
    con.show();
    return {stop.code, stop.message()};
  } catch (const console::ProgramEnd& end) {
    return {end.exit_code, {}};
  }
  con.show();
  return {0, {}};
}

}  // namespace classbook::shell
