// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: the run-time stop as the room's operations raise it.
#pragma once

#include <string>

#include "platform/files/files.hpp"

namespace classbook::files::detail {

// A failed step as the room hands it on: the error number, and what the stop can say about
// it beyond that where the step knows (the lock's file and what is wrong with it).
struct Failure {
  Failure(int code = 0) : code(code) {}  // NOLINT: an error number alone is a failure
  Failure(int code, Operation operation, std::string path, Reason reason)
      : code(code), operation(operation), path(std::move(path)), reason(reason) {}
  explicit operator bool() const { return code != 0; }

  int code;
  Operation operation = Operation::Unknown;
  std::string path;
  Reason reason = Reason::Unknown;
};

// The source place as the stop reports it: "src/register/register.cpp:57".
std::string where_text(const Where& where);

// Ends the operation with the run-time stop.
[[noreturn]] void stop(int code, const Where& where);
[[noreturn]] void stop(const Failure& failure, const Where& where);

// Stops when `code` is an error number.
inline void stop_on(int code, const Where& where) {
  if (code != 0) stop(code, where);
}
inline void stop_on(const Failure& failure, const Where& where) {
  if (failure) stop(failure, where);
}

}  // namespace classbook::files::detail
