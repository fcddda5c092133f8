// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop, its line and the words below it.
#include <cstdio>

#include "platform/cp866/cp866.hpp"
#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::files {

std::string RuntimeStop::message() const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

namespace {

std::string filled(std::string_view pattern, std::string_view what) {
  std::string out(pattern);
  if (const std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, what);
  return out;
}

// What was being done, with "%s" for the file.
std::string_view operation_text(Operation operation) {
  switch (operation) {
    case Operation::OpenTree:
      return _("Could not open the data tree %s");
    case Operation::Open:
      return _("Could not open %s");
    case Operation::Read:
      return _("Could not read %s");
    case Operation::Create:
      return _("Could not create %s");
    case Operation::Append:
      return _("Could not add to %s");
    case Operation::Write:
      return _("Could not write %s");
    case Operation::Erase:
      return _("Could not erase %s");
    case Operation::MakeDir:
      return _("Could not make the directory %s");
    case Operation::RemoveDir:
      return _("Could not remove the directory %s");
    case Operation::List:
      return _("Could not read the directory %s");
    case Operation::LookUp:
      return _("Could not look up %s");
    case Operation::Lock:
      return _("Could not take the writers' lock %s");
    case Operation::Unknown:
      break;
  }
  return {};
}

// What the room found wrong itself.
std::string_view reason_text(Reason reason) {
  switch (reason) {
    case Reason::NoAccess:
      return _("no access");
    case Reason::Directory:
      return _("it is a directory");
    case Reason::Link:
      return _("it is a link");
    case Reason::NotRegular:
      return _("it is not a regular file");
    case Reason::LinkOut:
      return _("a link leads out of the data tree");
    case Reason::Unknown:
      break;
  }
  return {};
}

// The words for a stop that knows only its code.
std::string_view code_text(int code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return _("A file or directory of the data tree is missing");
    case kTooManyOpenFiles:
      return _("The program could not open one more file");
    case kAccessDenied:
      return _("A file of the data tree is read-only or not a regular file");
    case kWriteFailed:
      return _("Could not write a file");
    default:
      return _("A file operation failed");
  }
}

thread_local int t_noted_dos = 0;
thread_local host::Noted t_noted;

}  // namespace

std::string RuntimeStop::explanation() const {
  std::string line;
  if (operation != Operation::Unknown && !path.empty())
    line = filled(operation_text(operation), filled(_("'%s'"), path));
  else
    line = code_text(code);
  std::string why(reason_text(reason));
  if (why.empty()) {
    const int error = system_error != 0 ? system_error : host::system_error_for(code);
    if (error != 0) why = host::system_reason(error);
  }
  if (!why.empty()) line += ": " + why;
  return line + ".";
}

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
  RuntimeStop stop{failure.code, where_text(where), failure.operation, failure.path,
                   failure.reason == Reason::Unknown ? noted.reason : failure.reason};
  stop.system_error = noted.system_error;
  throw stop;
}

}  // namespace detail
}  // namespace classbook::files
