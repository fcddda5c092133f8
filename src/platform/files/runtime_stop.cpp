// The run-time stop: its message, and how host errors become its numbers.
#include <cerrno>
#include <cstdio>

#include "platform/files/host.hpp"

namespace classbook::files {

std::string RuntimeStop::message() const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

namespace detail {

int error_from_errno(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EIO:
    case EDQUOT:
    case EFBIG:
      return kWriteFailed;
    default:  // EACCES, EPERM, EROFS, EISDIR, EEXIST, ENOTEMPTY, EBUSY, ...
      return kAccessDenied;
  }
}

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
