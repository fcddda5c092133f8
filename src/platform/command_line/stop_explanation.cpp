// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The words below a run-time stop's line.
#include <cerrno>
#include <cstring>

#include "platform/command_line/command_line.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::command_line {

namespace {

// The error numbers of the files' door (the DOS ones) as the C library's.
constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
              kWriteFailed = 101;

// The C library's reason, in the user's language. A line stays within the 80 columns of the
// screen above it where the reason is short.
std::string reason(int error_number) {
  i18n::use_the_users_language();
  return std::strerror(error_number);
}

}  // namespace

std::string stop_explanation(int code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return fill(_("A file or directory of the data tree is missing: %s."), reason(ENOENT));
    case kTooManyOpenFiles:
      return fill(_("The program could not open one more file: %s."), reason(EMFILE));
    case kAccessDenied:
      return fill(_("A file of the data tree is read-only or not a regular file: %s."),
                  reason(EACCES));
    case kWriteFailed:
      return fill(_("Could not write a file: %s (or the file is too large)."), reason(ENOSPC));
    default:
      return {};
  }
}

}  // namespace classbook::command_line
