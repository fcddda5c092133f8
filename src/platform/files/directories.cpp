// Erasing files and making and removing directories of the data tree.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"

namespace classbook::files {
namespace {

// Directory operations keep 127 characters of a path, file operations 79.
constexpr std::size_t kDirectoryPathLength = 127;

bool names_directory(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void erase_file(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::Existing);
  if (!found.path) detail::stop(found.error, where);
  if (names_directory(*found.path)) detail::stop(kAccessDenied, where);
  if (::unlink(found.path->c_str()) != 0) detail::stop(detail::error_from_errno(errno), where);
}

void make_dir(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::ForCreation, kDirectoryPathLength);
  if (!found.path) detail::stop(found.error, where);
  if (found.found) detail::stop(kAccessDenied, where);  // the name is taken
  if (::mkdir(found.path->c_str(), 0777) != 0) detail::stop(detail::error_from_errno(errno), where);
}

void remove_dir(DataTree& tree, std::string_view path, Where where) {
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  // DOS finds no directory to remove: path not found, whichever component is missing.
  if (!found.path) detail::stop(kPathNotFound, where);
  if (!names_directory(*found.path)) detail::stop(kPathNotFound, where);
  if (::rmdir(found.path->c_str()) != 0) detail::stop(detail::error_from_errno(errno), where);
}

bool directory_exists(DataTree& tree, std::string_view path) {
  const Resolved found = resolve(tree, path, Lookup::Existing, kDirectoryPathLength);
  return found.path && names_directory(*found.path);
}

}  // namespace classbook::files
