// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop and its message.
#include <cstdio>

#include "platform/files/stop.hpp"

namespace classbook::files {

std::string RuntimeStop::message() const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

namespace detail {

std::string where_text(const Where& where) {
  std::string file = where.file_name();
  // The build maps the project's root away; a stray "./" would only be noise.
  if (file.starts_with("./")) file.erase(0, 2);
  return file + ":" + std::to_string(where.line());
}

void stop(int code, const Where& where) {
  throw RuntimeStop{code, where_text(where)};
}

}  // namespace detail
}  // namespace classbook::files
