// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Writing the command line's texts to the standard streams.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/command_line/command_line.hpp"
#include "platform/console/console.hpp"

namespace classbook::command_line {

// The texts are UTF-8; the terminal or the pipe gets them in the locale's set (a Windows
// console in Unicode).
inline void put(std::FILE* to, std::string_view text) {
  console::write_text(to, text);
}

// A text sent to standard output counts only if it got there (a full disk, a closed pipe).
inline int flushed() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kDone : kFailedOutput;
}

}  // namespace classbook::command_line
