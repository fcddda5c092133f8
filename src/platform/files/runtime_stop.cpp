// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop, its line and the words below it.
#include <cerrno>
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
      return _("Could not open %s for reading");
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
      return _("a directory stands in its place");
    case Reason::Link:
      return _("a link stands in its place");
    case Reason::NotRegular:
      return _("it is not a regular file");
    case Reason::Unknown:
      break;
  }
  return {};
}

// The stop's code as the system's error that means it, where the system gave none.
int system_error_meaning(int code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return ENOENT;
    case kTooManyOpenFiles:
      return EMFILE;
    case kAccessDenied:
      return EACCES;
    default:
      return 0;  // a failed write has many causes: none is guessed
  }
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
thread_local int t_noted_system = 0;

}  // namespace

std::string RuntimeStop::explanation() const {
  std::string line;
  if (operation != Operation::Unknown && !path.empty())
    line = filled(operation_text(operation), filled(_("'%s'"), path));
  else
    line = code_text(code);
  std::string why(reason_text(reason));
  if (why.empty()) {
    const int error = system_error != 0 ? system_error : system_error_meaning(code);
    if (error != 0) why = host::system_reason(error);
  }
  if (!why.empty()) line += ": " + why;
  return line + ".";
}

namespace host {

int noted(int dos_error, int system_error) {
  t_noted_dos = dos_error;
  t_noted_system = system_error;
  return dos_error;
}

int take_system_error(int dos_error) {
  const int error = t_noted_dos == dos_error ? t_noted_system : 0;
  t_noted_dos = t_noted_system = 0;
  return error;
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
  RuntimeStop stop{failure.code, where_text(where), failure.operation, failure.path,
                   failure.reason};
  stop.system_error = host::take_system_error(failure.code);
  throw stop;
}

}  // namespace detail
}  // namespace classbook::files
