// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop, its line and the words below it.
#include <cstdio>

#include "platform/files/stop.hpp"

namespace classbook::files {

std::string RuntimeStop::message() const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

namespace {

std::string reason_text(Reason reason) {
  switch (reason) {
    case Reason::NoAccess:
      return "нет доступа";
    case Reason::Directory:
      return "на его месте каталог";
    case Reason::Link:
      return "на его месте ссылка";
    case Reason::NotRegular:
      return "это не обычный файл";
    case Reason::Unknown:
      break;
  }
  return {};
}

}  // namespace

std::string RuntimeStop::explanation() const {
  if (operation == Operation::Unknown || path.empty()) return {};
  std::string line;
  if (operation == Operation::Lock) line = "Не удалось взять блокировку записи «" + path + "»";
  const std::string why = reason_text(reason);
  if (!why.empty()) line += ": " + why;
  return line + ".";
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

void stop(const Failure& failure, const Where& where) {
  throw RuntimeStop{failure.code, where_text(where), failure.operation, failure.path,
                    failure.reason};
}

}  // namespace detail
}  // namespace classbook::files
