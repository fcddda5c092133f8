// Text files: reading by lines with the DOS rules, and writing collected in memory so that
// each file gets its records in one write at close_file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"

namespace classbook::files {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kChunk = 64 * 1024;
// How far back from its end a file is searched for the Ctrl-Z that appending removes.
constexpr off_t kCtrlZSearch = 128;

// Writes all of `data`, going on after short writes. False with errno set on failure.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Cuts the file at a Ctrl-Z in its last 128 bytes, as DOS text files end there.
bool remove_ctrl_z_at_end(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  const off_t tail = std::min<off_t>(st.st_size, kCtrlZSearch);
  char bytes[kCtrlZSearch];
  ssize_t n;
  do n = ::pread(fd, bytes, static_cast<std::size_t>(tail), st.st_size - tail);
  while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  const void* z = std::memchr(bytes, kCtrlZ, static_cast<std::size_t>(n));
  if (!z) return true;
  const off_t at = st.st_size - tail + (static_cast<const char*>(z) - bytes);
  return ::ftruncate(fd, at) == 0;
}

}  // namespace

TextFile::~TextFile() {
  close_now();
}

void TextFile::close_now() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  position_ = 0;
  pending_.clear();
}

int TextFile::open_as(Mode mode, std::string_view path) {
  const Resolved found =
      resolve(tree_, path, mode == Mode::Writing ? Lookup::ForCreation : Lookup::Existing);
  if (!found.path) return found.error;
  int flags = O_CLOEXEC;
  if (mode == Mode::Reading) flags |= O_RDONLY;
  if (mode == Mode::Writing) flags |= O_WRONLY | O_CREAT | O_TRUNC;
  // Read access too: the Ctrl-Z at the end must be found before appending.
  if (mode == Mode::Appending) flags |= O_RDWR | O_APPEND;
  int fd;
  do fd = ::open(found.path->c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return detail::error_from_errno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a directory is no file to open
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  mode_ = mode;
  at_end_ = false;
  line_start_ = true;
  buffer_.clear();
  position_ = 0;
  pending_.clear();
  return 0;
}

void TextFile::open_for_reading(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  if (const int error = open_as(Mode::Reading, path)) detail::stop(error, where);
}

void TextFile::create_or_truncate(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  if (const int error = open_as(Mode::Writing, path)) detail::stop(error, where);
}

void TextFile::open_for_append(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  if (const int error = open_as(Mode::Appending, path)) detail::stop(error, where);
}

bool TextFile::try_open_for_reading(std::string_view path) {
  if (is_open()) close_file();
  return open_as(Mode::Reading, path) == 0;
}

bool TextFile::try_create_or_truncate(std::string_view path) {
  if (is_open()) close_file();
  const bool opened = open_as(Mode::Writing, path) == 0;
  close_now();
  return opened;
}

void TextFile::refill(const Where& where) {
  buffer_.resize(kChunk);
  position_ = 0;
  ssize_t n;
  do n = ::read(fd_, buffer_.data(), buffer_.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    buffer_.clear();
    detail::stop(detail::error_from_errno(errno), where);
  }
  buffer_.resize(static_cast<std::size_t>(n));
  if (n == 0) at_end_ = true;
}

int TextFile::peek(const Where& where) {
  if (position_ == buffer_.size()) {
    if (mode_ != Mode::Reading || at_end_) return -1;
    refill(where);
    if (buffer_.empty()) return -1;
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

std::string TextFile::read_line(Where where) {
  std::string line;
  for (int b = peek(where); b >= 0 && b != kCtrlZ; b = peek(where)) {
    ++position_;
    line_start_ = b == '\r' || b == '\n';
    if (b == '\r') {
      if (peek(where) == '\n') ++position_;
      break;
    }
    if (b == '\n') break;  // files edited on Linux end their lines so
    if (line.size() < kMaxLine) line += static_cast<char>(b);
  }
  return line;
}

bool TextFile::skip_blanks_at_end(Where where) {
  for (int b = peek(where);; b = peek(where)) {
    if (b < 0 || b == kCtrlZ) return true;
    if (b > ' ') return false;
    ++position_;
    line_start_ = b == '\r' || b == '\n';
  }
}

void TextFile::write_text(std::string_view s) {
  if (mode_ == Mode::Writing || mode_ == Mode::Appending) pending_.append(s);
}

void TextFile::write_char(char c) {
  write_text(std::string_view(&c, 1));
}

void TextFile::write_line(std::string_view s) {
  write_text(s);
  write_text("\r\n");
}

void TextFile::close_file(Where where) {
  if (!is_open()) return;
  if (mode_ == Mode::Reading) {
    close_now();
    return;
  }
  const int fd = fd_;
  bool written = true;
  if (mode_ == Mode::Appending) {
    // Two programs appending at once must not cut each other's records at a Ctrl-Z.
    ::flock(fd, LOCK_EX);
    written = remove_ctrl_z_at_end(fd);
  }
  written = written && write_all(fd, pending_);
  // A device that can't be synced (a pipe, /dev/null) has nothing to lose in a power cut.
  written = written && (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
  fd_ = -1;
  written = (::close(fd) == 0 || errno == EINTR) && written;
  close_now();
  if (!written) detail::stop(kWriteFailed, where);
}

}  // namespace classbook::files
