// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: the run-time stop as the room's operations raise it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/files.hpp"

namespace classbook::files {

// The run-time stop's data, as this room raises it.
using runtime::kAccessDenied;
using runtime::kFileNotFound;
using runtime::kPathNotFound;
using runtime::kTooManyOpenFiles;
using runtime::kWriteFailed;
using runtime::Operation;
using runtime::Reason;

}  // namespace classbook::files

namespace classbook::files::detail {

// A failed step as the room hands it on: the error number, and what the stop can say about
// it beyond that: the operation, the file it was about (UTF-8) and, where the room found it
// itself, what is wrong there.
struct Failure {
  Failure(int code = 0) : code(code) {}  // NOLINT: an error number alone is a failure
  Failure(int code, Operation operation, std::string path, Reason reason = Reason::Unknown)
      : code(code), operation(operation), path(std::move(path)), reason(reason) {}
  explicit operator bool() const { return code != 0; }

  int code;
  Operation operation = Operation::Unknown;
  std::string path;
  Reason reason = Reason::Unknown;
};

// A path as the program was given it (code page 866), as the stop shows it (UTF-8).
std::string typed_path(std::string_view cp866_path);

// The same failure told about an operation and its file, unless it says more already.
inline Failure about(Failure failure, Operation operation, std::string path) {
  if (failure && failure.operation == Operation::Unknown) {
    failure.operation = operation;
    failure.path = std::move(path);
  }
  return failure;
}

// The source place as the stop reports it: "src/register/register.cpp:57".
std::string where_text(const Where& where);

// Ends the operation with the run-time stop. The system's error noted with the failure
// (host.hpp) goes with it.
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
