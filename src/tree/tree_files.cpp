// The host side of classbook-tree's file needs: listings, bytes, the writers' lock and the
// atomic replace, on a POSIX file system.
#include "tree/tree_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/cp866/cp866.hpp"

namespace classbook::tree {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void stop(int code, const files::Where& where) {
  std::string file = where.file_name();
  if (file.starts_with("./")) file.erase(0, 2);
  throw files::RuntimeStop{code, file + ":" + std::to_string(where.line())};
}

int error_of(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return files::kFileNotFound;
    case ENOTDIR:
      return files::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return files::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return files::kWriteFailed;
    default:
      return files::kAccessDenied;
  }
}

bool inside(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  const fs::path r = fs::weakly_canonical(root, ec);
  const fs::path c = fs::weakly_canonical(p, ec);
  if (ec) return false;
  auto [a, b] = std::mismatch(r.begin(), r.end(), c.begin(), c.end());
  return a == r.end();
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool is_temporary_name(std::string_view name) {
  return name.starts_with(".classbook-") && name.ends_with(".tmp");
}

std::vector<Entry> list_directory(const DataTree& tree, std::string_view path) {
  std::vector<Entry> out;
  const auto dir = path.empty() ? std::optional<fs::path>(tree.root()) : host_path(tree, path);
  if (!dir) return out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(*dir, ec)) {
    Entry entry;
    entry.host_name = e.path().filename().string();
    entry.name = cp866::from_utf8(entry.host_name);
    std::error_code sec;
    const auto link = e.symlink_status(sec);
    const auto st = e.status(sec);
    if (!fs::exists(st))
      entry.kind = EntryKind::Broken;
    else if (fs::is_directory(st))
      entry.kind = EntryKind::Directory;
    else if (fs::is_regular_file(st))
      entry.kind = EntryKind::Regular;
    else
      entry.kind = EntryKind::Other;
    if (fs::is_symlink(link) && entry.kind != EntryKind::Broken)
      entry.link_leaving_tree = !inside(tree.root(), e.path());
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(),
            [](const Entry& a, const Entry& b) { return a.host_name < b.host_name; });
  return out;
}

std::string shown_host_path(const DataTree& tree, const fs::path& host) {
  return fs::relative(host, tree.root()).generic_string();
}

std::string shown_path(const DataTree& tree, std::string_view path) {
  if (const auto host = host_path(tree, path)) return shown_host_path(tree, *host);
  // Not there yet: each component as it would be made, cut to its DOS name.
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    const auto dos = files::dos_name(part);
    if (!out.empty()) out += '/';
    out += cp866::to_utf8(dos ? *dos : std::string(part));
    start = end + 1;
  }
  return out;
}

std::optional<std::string> read_bytes(const DataTree& tree, std::string_view path) {
  const auto host = host_path(tree, path);
  if (!host) return std::nullopt;
  return read_host_file(*host);
}

std::optional<std::string> read_host_file(const fs::path& host) {
  std::error_code ec;
  if (!fs::is_regular_file(host, ec)) return std::nullopt;
  std::ifstream in(host, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

DirectoryLock::DirectoryLock(const fs::path& host_dir) {
  const fs::path lock = host_dir / std::string(kLockName);
  do fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) stop(error_of(errno), files::Where::current());
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  int r;
  do r = ::fcntl(fd_, F_OFD_SETLKW, &whole);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd_);
    fd_ = -1;
    stop(files::kAccessDenied, files::Where::current());
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the lock file releases its lock
}

Replaced replace_if_unchanged(const DataTree& tree, std::string_view path,
                              std::string_view expected, std::string_view bytes,
                              files::Where where) {
  const auto host = host_path(tree, path);
  if (!host) stop(files::kFileNotFound, where);
  const fs::path dir = host->parent_path();
  DirectoryLock lock(dir);
  const auto now = read_bytes(tree, path);
  if (!now || *now != expected) return Replaced::ChangedMeanwhile;
  if (::access(host->c_str(), W_OK) != 0) stop(files::kAccessDenied, where);

  std::string temp = (dir / ".classbook-XXXXXX.tmp").string();
  const int fd = ::mkstemps(temp.data(), 4);
  if (fd < 0) stop(error_of(errno), where);
  struct stat st;
  if (::stat(host->c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    stop(files::kWriteFailed, where);
  }
  if (::rename(temp.c_str(), host->c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    stop(error_of(e), where);
  }
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return Replaced::Yes;
}

}  // namespace classbook::tree
