// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The keyboard operations of the console: keys with their two codes, and the line editor.
//
// What every key runs through is marked hot ([[gnu::hot]]): the compiler gathers such code in
// one stretch of the program, so that a key, coming after a pause that leaves the caches
// cold, touches few lines and pages of code.
#include "platform/console/console.hpp"

namespace classbook::console {

namespace {
constexpr std::size_t kLineRoom = 126;  // characters the line editor holds
constexpr std::size_t kTextRoom = 255;  // characters a text keeps
constexpr std::uint8_t kCtrlA = 1, kCtrlS = 19;
}  // namespace

[[gnu::hot]] Key Console::next_key() {
  Key key = terminal_.next_key(*this);
  if (key.kind == Key::Kind::Break) ctrl_break();
  return key;
}

void Console::ctrl_break() {
  write_text("^C");
  write_char(13);
  write_char(10);
  terminal_.show(*this);
  throw ProgramEnd{255};
}

[[gnu::hot]] std::uint8_t Console::read_key() {
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  const Key key = next_key();
  if (key.kind == Key::Kind::Extended) {
    pending_scan_ = key.code;
    return 0;
  }
  return key.code;
}

std::string Console::read_line() {
  std::string line;
  // A scan code left over from read_key belongs to a key read before the line started.
  pending_scan_.reset();
  for (;;) {
    const Key key = next_key();
    if (key.kind == Key::Kind::Extended) continue;  // a two-code key is ignored whole
    const std::uint8_t c = key.code;
    if (c == kEnter) {
      write_char(13);
      write_char(10);
      break;
    }
    if (c == kBackspace || c == kCtrlS) {
      if (!line.empty()) {
        line.pop_back();
        write_text("\b \b");
      }
    } else if (c == kEsc || c == kCtrlA) {
      while (!line.empty()) {
        line.pop_back();
        write_text("\b \b");
      }
    } else if (c >= 32 && line.size() < kLineRoom) {
      line += static_cast<char>(c);
      write_char(c);
    }
  }
  if (line.size() > kTextRoom) line.resize(kTextRoom);
  return line;
}

}  // namespace classbook::console
