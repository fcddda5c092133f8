// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: the POSIX terminal module, which open_terminal gives out.
#pragma once

#include <memory>

#include "platform/console/console.hpp"

namespace classbook::console {

// The terminal the program runs on: raw mode for as long as it lives, restored on every way
// out (its destructor, or an emergency reset on a fatal signal). Ends the program with
// ProgramEnd on SIGTERM, SIGHUP and SIGINT from outside. Its character set is the locale's;
// one without Cyrillic letters is refused (std::runtime_error) before raw mode.
class PosixTerminal : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  Key next_key(const Screen& screen) override;
  void show(const Screen& screen) override;
  // Puts the terminal back as it was found (cooked mode, cursor shown and below the
  // 80 x 25 area). Safe to call more than once.
  void restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace classbook::console
