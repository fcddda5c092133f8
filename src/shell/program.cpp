// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The program's run from start to end: the main loop, and the two ways it ends early.
#include <optional>

#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell_routines.hpp"

namespace classbook::shell {

namespace {

using namespace cp866::literals;

// While a save waits for another program's lock, the notice row says why nothing happens;
// the row comes back once the save goes on. Told by the data tree for as long as this lives.
class LockWaitShown {
 public:
  LockWaitShown(Console& con, DataTree& tree) : tree_(tree) {
    tree_.on_lock_wait([this, &con](bool waiting) {
      if (waiting) {
        shown_.emplace(con, "Другой учитель сейчас сохраняет записи, подождите..."_cp);
        con.show();
      } else {
        shown_.reset();
      }
    });
  }
  ~LockWaitShown() { tree_.on_lock_wait(nullptr); }
  LockWaitShown(const LockWaitShown&) = delete;
  LockWaitShown& operator=(const LockWaitShown&) = delete;

 private:
  DataTree& tree_;
  std::optional<menus::StandingNotice> shown_;
};

}  // namespace

Outcome run_classbook(console::Terminal& terminal, DataTree& tree) {
  Console con(terminal);
  try {
    const LockWaitShown waits(con, tree);
    main_loop(con, tree);
  } catch (const runtime::Stop& stop) {
    con.show();
    return {stop.code, stop.message(), stop.explanation()};
  } catch (const console::ProgramEnd& end) {
    return {end.exit_code, {}, {}};
  }
  con.show();
  return {0, {}, {}};
}

}  // namespace classbook::shell
