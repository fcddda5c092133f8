// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop as the file operations raise it: the failure, and what the host noted
// about its cause.
#include "platform/cp866/cp866.hpp"
#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {

namespace {

thread_local int t_noted_dos = 0;
thread_local host::Noted t_noted;

}  // namespace

namespace host {

int noted(int dos_error, int system_error, Reason reason) {
  t_noted_dos = dos_error;
  t_noted = {system_error, reason};
  return dos_error;
}

Noted take_noted(int dos_error) {
  const Noted noted = t_noted_dos == dos_error ? t_noted : Noted{};
  t_noted_dos = 0;
  t_noted = {};
  return noted;
}

}  // namespace host

namespace detail {

std::string typed_path(std::string_view cp866_path) {
  return cp866::to_utf8(cp866_path);
}

std::string where_text(const Where& where) {
  std::string file = where.file_name();
  // The build maps the project's root away; a stray "./" would only be noise.
  if (file.starts_with("./")) file.erase(0, 2);
  return file + ":" + std::to_string(where.line());
}

void stop(int code, const Where& where) {
  stop(Failure(code), where);
}

void stop(const Failure& failure, const Where& where) {
  const host::Noted noted = host::take_noted(failure.code);
  runtime::Stop stop{failure.code, where_text(where), failure.operation, failure.path,
                     failure.reason == Reason::Unknown ? noted.reason : failure.reason};
  stop.system_error = noted.system_error;
  // The system's words go with it now, while this host is the one that knows them; a reason
  // the room found itself says more than they would.
  if (stop.reason == Reason::Unknown) {
    const int error =
        stop.system_error != 0 ? stop.system_error : host::system_error_for(stop.code);
    if (error != 0) stop.system_words = host::system_reason(error);
  }
  throw stop;
}

}  // namespace detail
}  // namespace classbook::files
