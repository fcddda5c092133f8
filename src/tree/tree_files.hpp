// What classbook-tree needs of the files beyond the register's records: directory listings
// with entry kinds, a file's bytes, the writers' per-directory lock and an atomic replace.
// A small adapter over the host, kept in one place so that it can move behind the files
// room's door as soon as that door offers the same.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.hpp"

namespace classbook::tree {

using files::DataTree;

enum class EntryKind { Directory, Regular, Other, Broken };

struct Entry {
  std::string host_name;            // UTF-8, as on the host
  std::optional<std::string> name;  // its code page 866 form; none when it has no such form
  EntryKind kind = EntryKind::Other;
  bool link_leaving_tree = false;  // a symbolic link that resolves outside the tree
};

// The entries of a directory of the tree ("" is the root), in byte order of their host names.
// Hidden entries (a leading dot) are listed too.
std::vector<Entry> list_directory(const DataTree& tree, std::string_view path);

using files::host_path;
// The tree-relative UTF-8 path of a host path, for messages ("5А/физика/Иванов.txt").
std::string shown_host_path(const DataTree& tree, const std::filesystem::path& host);
std::string shown_path(const DataTree& tree, std::string_view path);

// A regular file's bytes; none when the path names no regular file.
std::optional<std::string> read_bytes(const DataTree& tree, std::string_view path);
// The bytes of a regular file named by its host path (from a listing).
std::optional<std::string> read_host_file(const std::filesystem::path& host);

// The writers' lock of one directory: its `.classbook.lock`, made on demand and locked with
// an open-file record lock, which holds on a local disk and over NFS. Waits for it.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::filesystem::path& host_dir);
  ~DirectoryLock();
  DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

// The names the writers use for their lock and temporary files.
inline constexpr std::string_view kLockName = ".classbook.lock";
bool is_temporary_name(std::string_view host_name);  // ".classbook-XXXXXX.tmp"

enum class Replaced { Yes, ChangedMeanwhile };
// Under the directory's lock: when the file still holds `expected`, replaces it with
// `bytes` through a temporary file in the same directory (synced, renamed over it, the
// directory synced). A failure is the run-time stop.
Replaced replace_if_unchanged(const DataTree& tree, std::string_view path,
                              std::string_view expected, std::string_view bytes,
                              files::Where where = files::Where::current());

}  // namespace classbook::tree
