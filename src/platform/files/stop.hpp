// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: the run-time stop as the room's operations raise it.
#pragma once

#include <string>

#include "platform/files/files.hpp"

namespace classbook::files::detail {

// The source place as the stop reports it: "src/register/register.cpp:57".
std::string where_text(const Where& where);

// Ends the operation with the run-time stop.
[[noreturn]] void stop(int code, const Where& where);

// Stops when `code` is an error number.
inline void stop_on(int code, const Where& where) {
  if (code != 0) stop(code, where);
}

}  // namespace classbook::files::detail
