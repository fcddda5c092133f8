// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The file host on Linux: descriptors, confined opening, the writers' lock and the atomic
// replace.
//
// Confinement: on Linux a whole path is opened with openat2(RESOLVE_BENEATH), which follows
// links only while they stay under the root. Where openat2 is missing, and wherever the
// directory that really holds a file must be known (every write), the path is walked one
// component at a time from the root: each directory opened with O_NOFOLLOW, each link read
// and its target walked in its place, ".." never above the root, an absolute link refused.
//
// Writing: the new content goes to ".classbook-XXXXXX.tmp" beside the file (a name with
// nothing before its dot maps to no DOS name, so the look-up never finds it), is synced,
// then renamed over the file or linked in under a free name, and the directory is synced.
// Writers of one directory serialise on an open-file-description lock of ".classbook.lock"
// there (fcntl record locks, which NFS carries to the server too).
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <deque>

#include "platform/files/host.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::files::host {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
constexpr std::size_t kChunk = 64 * 1024;

bool g_have_openat2 = true;  // until the kernel says it has none

// The DOS error number of a failed call, from its errno, which the stop says in words.
int dos_number(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EIO:
    case EDQUOT:
    case EFBIG:
      return kWriteFailed;
    default:  // EACCES, EPERM, EROFS, EISDIR, EEXIST, EXDEV (a link out), ELOOP, ENXIO, ...
      return kAccessDenied;
  }
}

int dos_error(int host_errno) {
  // The confinement's own refusals say what they found, not the errno that carries them.
  if (host_errno == EXDEV) return noted(kAccessDenied, 0, Reason::LinkOut);
  if (host_errno == ELOOP) return noted(kAccessDenied, 0, Reason::Link);
  // A FIFO without a reader, a device, a socket.
  if (host_errno == ENXIO || host_errno == ENODEV || host_errno == EOPNOTSUPP)
    return noted(kAccessDenied, 0, Reason::NotRegular);
  return noted(dos_number(host_errno), host_errno);
}

// Access denied for what stands where a regular file belongs.
int not_regular(mode_t mode) {
  return noted(kAccessDenied, 0, S_ISDIR(mode) ? Reason::Directory : Reason::NotRegular);
}

int last_error() {
  return dos_error(errno);
}

Kind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Directory;
  return Kind::Other;
}

const char* or_dot(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

// The components of a host path or of a link's target, in order.
std::deque<std::string> components(std::string_view path) {
  std::deque<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) out.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// openat2 with RESOLVE_BENEATH; -1 with errno ENOSYS where the kernel has none, or where
// the host walks every path.
int open_beneath_at_once(bool walk_only, int root, const std::string& path, int flags,
                         mode_t mode = 0) {
  if (walk_only || !g_have_openat2) {
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do fd = ::syscall(SYS_openat2, root, or_dot(path), &how, sizeof how);
  while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  if (fd < 0 && errno == ENOSYS) g_have_openat2 = false;
  return static_cast<int>(fd);
}

// The walk: the directory that holds the path's last component, every link inside the
// tree followed on the way (and the last component's too, with follow_last), and that
// component's name in it ("." for the root itself). -1 with errno on failure: EXDEV for a
// path or link that leads out of the tree.
int walk(int root, const std::string& path, bool follow_last, std::string& name,
         bool& followed_last) {
  followed_last = false;
  std::vector<Handle> stack;
  const int top_fd = ::openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top_fd < 0) return -1;
  stack.emplace_back(top_fd);
  std::deque<std::string> left = components(path);
  if (left.empty()) {
    name = ".";
    return stack.back().release();
  }
  int links = 0;
  while (!left.empty()) {
    std::string part = std::move(left.front());
    left.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (stack.size() == 1) {
        errno = EXDEV;
        return -1;
      }
      stack.pop_back();
      continue;
    }
    const int dir = static_cast<int>(stack.back().get());
    const bool last = left.empty();
    struct stat st;
    if (::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        name = part;  // missing: to be made here
        return stack.back().release();
      }
      return -1;
    }
    if (S_ISLNK(st.st_mode) && (!last || follow_last)) {
      if (last) followed_last = true;
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return -1;
      }
      char target[4096];
      const ssize_t n = ::readlinkat(dir, part.c_str(), target, sizeof target - 1);
      if (n < 0) return -1;
      if (n == 0 || target[0] == '/') {  // an absolute link leads out, however it ends
        errno = EXDEV;
        return -1;
      }
      std::deque<std::string> spliced = components(std::string_view(target, std::size_t(n)));
      left.insert(left.begin(), spliced.begin(), spliced.end());
      if (left.empty()) left.push_back(".");
      continue;
    }
    if (last) {
      name = part;
      return stack.back().release();
    }
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return -1;
    stack.emplace_back(next);
  }
  // The path ended in "." or "..": it names the directory on top.
  name = ".";
  return stack.back().release();
}

// Opens the path inside the tree with `flags`, links inside followed.
int open_beneath(bool walk_only, int root, const std::string& path, int flags) {
  const int fd = open_beneath_at_once(walk_only, root, path, flags);
  if (fd >= 0 || errno != ENOSYS) return fd;
  std::string name;
  bool followed;
  Handle dir(walk(root, path, true, name, followed));
  if (!dir.valid()) return -1;
  return ::openat(static_cast<int>(dir.get()), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the target's file itself, never through a link, never waiting, a regular file only
// (a FIFO without a reader, a socket and a directory refuse the opening already).
int open_regular(const Target& target, int flags, int& fd, struct stat& st) {
  fd = ::openat(static_cast<int>(target.dir.get()), target.name.c_str(),
                flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return last_error();
  const int error = ::fstat(fd, &st) != 0  ? last_error()
                    : !S_ISREG(st.st_mode) ? not_regular(st.st_mode)
                                           : 0;
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), std::min(data.size(), kChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What every save of this run needs to know of the process, asked of the host once, when the
// tree is first opened: the permission bits a file it makes gets (the umask), whether it may
// give a file to another owner, and a seed for temporary names. A write past the file-size
// limit must fail with EFBIG, to become the run-time stop, rather than end the process by
// SIGXFSZ: that is set once here too.
struct Process {
  mode_t mask;         // the umask: the bits a file made does not get
  bool root;           // may give a file to another owner
  std::uint64_t seed;  // for temporary names; never 0
};
const Process& process() {
  static const Process facts = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
                         static_cast<std::uint64_t>(::getpid()) ^
                         static_cast<std::uint64_t>(now.tv_sec) << 40;
    return Process{mask, ::geteuid() == 0, seed | 1};
  }();
  return facts;
}

// Six letters and digits for a temporary file's name.
void fill_random(char* out, std::size_t count) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::uint64_t state = process().seed;
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;  // xorshift: names need only differ, not be secret
    state ^= state >> 7;
    state ^= state << 17;
    out[i] = kLetters[state % (sizeof kLetters - 1)];
  }
}

// Creates a fresh temporary file in `dir` with the permission bits `mode` (the umask
// applied, as to any file made); its name goes to `name`.
int make_temporary(int dir, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary =
        std::string(kTemporaryPrefix) + "XXXXXX" + std::string(kTemporarySuffix);
    fill_random(temporary.data() + kTemporaryPrefix.size(), 6);
    const int fd = ::openat(dir, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      name = std::move(temporary);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Reads up to `size` bytes; `got` is 0 at the end of the file.
int read_some(int fd, char* buffer, std::size_t size, std::size_t& got) {
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) return last_error();
  got = static_cast<std::size_t>(n);
  return 0;
}

// The whole content of the open regular file `fd`, whose size was `size` when it was opened:
// one read of that size and one byte more, as a shorter read of a regular file is its end.
// Should it have grown meanwhile, the rest is read on.
int read_whole(int fd, off_t size, std::string& content) {
  content.resize(static_cast<std::size_t>(size) + 1);
  std::size_t have = 0;
  for (;;) {
    std::size_t got = 0;
    if (const int error = read_some(fd, content.data() + have, content.size() - have, got))
      return error;
    have += got;
    if (got == 0 || have < content.size()) break;
    content.resize(content.size() * 2);
  }
  content.resize(have);
  return 0;
}

// The same from the file's start, wherever the descriptor stands: the file opened to be
// changed may have been read by lines before, from that same opening.
int read_whole_from_start(int fd, off_t size, std::string& content) {
  content.resize(static_cast<std::size_t>(size) + 1);
  std::size_t have = 0;
  for (;;) {
    ssize_t n;
    do n = ::pread(fd, content.data() + have, content.size() - have, static_cast<off_t>(have));
    while (n < 0 && errno == EINTR);
    if (n < 0) return last_error();
    have += static_cast<std::size_t>(n);
    if (n == 0 || have < content.size()) break;
    content.resize(content.size() * 2);
  }
  content.resize(have);
  return 0;
}

// What tells one open file from every other: its device and file number.
std::string identity_of(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Keeps what the opening found of a file to be replaced in its target.
void keep_facts(Target& target, const struct stat& st) {
  target.kind = Kind::Regular;
  target.facts_known = true;
  target.mode = st.st_mode & 07777;
  target.owner = st.st_uid;
  target.group = st.st_gid;
}

// Puts the temporary file in place under `name` only while that is free: 1 when it was
// renamed there, 0 when linked (the temporary name is left to remove), -1 with errno.
int link_new(int dir, const std::string& temp, const std::string& name) {
  if (::syscall(SYS_renameat2, dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0)
    return 1;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems that can't rename without replacing (NFS): the same, by a hard link.
  return ::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0 ? 0 : -1;
}

// What a directory entry of `dir` is, by the type the listing gave: a link's by where it
// leads, as an opening would find it (Other when that is outside the tree or nowhere).
Kind kind_of_entry(bool walk_only, int root, const std::string& dir, const std::string& name,
                   unsigned char type) {
  switch (type) {
    case DT_REG:
      return Kind::Regular;
    case DT_DIR:
      return Kind::Directory;
    case DT_LNK:
    case DT_UNKNOWN: {
      const std::string path = dir.empty() ? name : dir + "/" + name;
      Handle at(open_beneath(walk_only, root, path, O_PATH));
      struct stat st;
      if (at.valid() && ::fstat(static_cast<int>(at.get()), &st) == 0)
        return kind_of_mode(st.st_mode);
      return Kind::Other;
    }
    default:
      return Kind::Other;
  }
}

// Every entry of the open directory `fd` from where it stands ("." and ".." left out), to
// `take` with its type, straight from the kernel: a DIR stream would stat the descriptor,
// set its flags again and take a heap buffer, for every look-up that has to read a directory.
template <typename Take>
int read_entries(int fd, Take take) {
  alignas(dirent64) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_error();
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      at += e->d_reclen;
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") take(std::string(name), e->d_type);
    }
  }
}

// Locks the whole of the open file (from the start, however long it gets), waiting while
// another holds a lock that conflicts; false with errno on failure.
bool lock_whole(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;  // l_len 0: to the end, however long
  int done;
  do done = ::fcntl(fd, F_OFD_SETLKW, &whole);
  while (done != 0 && errno == EINTR);
  if (done != 0 && errno == EINVAL) {
    // No open-file-description locks: the process's own, which do as well while a process
    // holds one lock file open once.
    do done = ::fcntl(fd, F_SETLKW, &whole);
    while (done != 0 && errno == EINTR);
  }
  return done == 0;
}

// The host's calls on Linux.
class PosixHost final : public Host {
 public:
  explicit PosixHost(const Options& options) : walk_only_(options.component_walk) {}

  int open_root(const std::filesystem::path& root, Handle& out) override;
  Kind kind_of(Native root, const std::string& path) override;
  int list_directory(Native root, const std::string& dir, bool with_kinds,
                     std::vector<Entry>& out) override;
  int open_for_reading(Native root, const std::string& path, Handle& out) override;
  int read(Native file, char* buffer, std::size_t size, std::size_t& got) override;
  int locate(Native root, const std::string& path, bool follow_last, Target& out) override;
  int list_target_directory(Native root, const Target& target, std::vector<Entry>& out) override;
  Kind kind_at(const Target& target) override;
  int check_writable(const Target& target, Kind& kind) override;
  int read_for_update(const Target& target, std::string& content) override;
  int open_for_update(Target& target, Handle& out) override;
  int locate_for_update(Native root, const std::string& path, Target& out, Handle& file) override;
  int read_current(Target& target, Native opened, std::string& content) override;
  int open_lock(Native dir, Handle& out, Reason& reason, std::string& identity) override;
  int lock(Native lock_file, bool wait) override;
  std::string identity(Native file) override;
  void remove_temporaries(Native dir) override;
  int create_temporary(const Target& target, Commit how, Temporary& out) override;
  int write(Native file, std::string_view bytes) override;
  int sync(Native file) override;
  int close_temporary(Temporary& temporary) override;
  int put_in_place(const Target& target, Temporary& temporary, Commit how) override;
  int sync_directory(const Target& target) override;
  void remove_temporary(const Target& target, Temporary& temporary) override;
  int open_log(const Target& target, bool for_writing, Handle& out) override;
  int log_size(Native log, std::uint64_t& size) override;
  int read_log_at(Native log, std::uint64_t offset, char* buffer, std::size_t size,
                  std::size_t& got) override;
  int append_log(Native log, std::uint64_t size, std::string_view bytes) override;
  int open_directory(Native root, const std::string& path, Handle& out) override;
  int list_open_directory(Native root, Native dir, const std::string& dir_path, bool with_kinds,
                          std::vector<Entry>& out) override;
  int open_in_directory(Native root, Native dir, const std::string& dir_path, std::string_view name,
                        Handle& out, std::uint64_t& size) override;
  int make_directory(const Target& target) override;
  int remove_directory(const Target& target) override;
  int remove_file(const Target& target) override;

 private:
  bool walk_only_;  // every path walked, never opened at once
};

}  // namespace

void close(Native native) {
  if (native >= 0) ::close(static_cast<int>(native));
}

Host& platform() {
  static PosixHost host{Options{}};
  return host;
}

std::unique_ptr<Host> make_platform_host(const Options& options) {
  return std::make_unique<PosixHost>(options);
}

int system_error_for(int dos_error) {
  switch (dos_error) {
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

std::string system_reason(int system_error) {
  i18n::use_the_users_language();  // the C library's own catalogue speaks the user's language
  return std::strerror(system_error);
}

int PosixHost::open_root(const std::filesystem::path& root, Handle& out) {
  process();
  const int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // No root at all: every path under it is "path not found".
  if (fd < 0) return errno == ENOENT ? kPathNotFound : last_error();
  out.reset(fd);
  return 0;
}

Kind PosixHost::kind_of(Native root, const std::string& path) {
  struct stat st;
  if (::fstatat(static_cast<int>(root), or_dot(path), &st, 0) != 0) return Kind::Missing;
  return kind_of_mode(st.st_mode);
}

int PosixHost::list_directory(Native root, const std::string& dir, bool with_kinds,
                              std::vector<Entry>& out) {
  out.clear();
  const Handle opened(
      open_beneath(walk_only_, static_cast<int>(root), dir, O_RDONLY | O_DIRECTORY));
  if (!opened.valid()) return last_error();
  return read_entries(static_cast<int>(opened.get()), [&](std::string name, unsigned char type) {
    Entry entry{std::move(name), Kind::Other};
    if (with_kinds)
      entry.kind = kind_of_entry(walk_only_, static_cast<int>(root), dir, entry.name, type);
    out.push_back(std::move(entry));
  });
}

int PosixHost::list_target_directory(Native, const Target& target, std::vector<Entry>& out) {
  out.clear();
  // From the start, however often the directory was read before.
  if (::lseek(static_cast<int>(target.dir.get()), 0, SEEK_SET) < 0) return last_error();
  return read_entries(static_cast<int>(target.dir.get()), [&](std::string name, unsigned char) {
    out.push_back({std::move(name), Kind::Other});
  });
}

int PosixHost::open_for_reading(Native root, const std::string& path, Handle& out) {
  const int fd =
      open_beneath(walk_only_, static_cast<int>(root), path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return last_error();
  Handle file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return not_regular(st.st_mode);
  out = std::move(file);
  return 0;
}

int PosixHost::read(Native file, char* buffer, std::size_t size, std::size_t& got) {
  return read_some(static_cast<int>(file), buffer, size, got);
}

int PosixHost::locate(Native root, const std::string& path, bool follow_last, Target& out) {
  out.path = path;
  // The quick way: the parent at once, and the name in it if that is no link.
  const std::string parent = parent_of(path);
  const int dir =
      open_beneath_at_once(walk_only_, static_cast<int>(root), parent, O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    out.dir.reset(dir);
    out.name = name_of(path);
    struct stat st;
    const bool there = ::fstatat(dir, out.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    out.kind = there ? kind_of_mode(st.st_mode) : Kind::Missing;
    if (!there || !S_ISLNK(st.st_mode) || !follow_last) return 0;
  } else if (errno != ENOSYS) {
    return errno == ENOENT ? kPathNotFound : last_error();
  }
  const int held = walk(static_cast<int>(root), path, follow_last, out.name, out.followed);
  if (held < 0) return last_error();
  out.dir.reset(held);
  out.kind = kind_at(out);
  return 0;
}

Kind PosixHost::kind_at(const Target& target) {
  struct stat st;
  if (::fstatat(static_cast<int>(target.dir.get()), target.name.c_str(), &st,
                AT_SYMLINK_NOFOLLOW) != 0)
    return Kind::Missing;
  return kind_of_mode(st.st_mode);
}

int PosixHost::check_writable(const Target& target, Kind& kind) {
  // Opening for writing tells what the mode bits, the immutable flag and a read-only mount
  // allow; nothing is truncated.
  int fd;
  struct stat st;
  const int error = open_regular(target, O_WRONLY, fd, st);
  kind = error == 0 ? Kind::Regular : Kind::Missing;
  if (error == 0) ::close(fd);
  return error == kFileNotFound ? 0 : error;
}

int PosixHost::read_for_update(const Target& target, std::string& content) {
  int fd;
  struct stat st;
  if (const int error = open_regular(target, O_RDWR, fd, st)) return error;
  const Handle file(fd);
  return read_whole(fd, st.st_size, content);
}

int PosixHost::open_for_update(Target& target, Handle& out) {
  int fd;
  struct stat st;
  if (const int error = open_regular(target, O_RDWR, fd, st)) return error;
  out.reset(fd);
  target.device = st.st_dev;
  target.number = st.st_ino;
  target.size = static_cast<std::uint64_t>(st.st_size);
  // What the commit keeps of it, should it be read under the lock without another look.
  keep_facts(target, st);
  return 0;
}

int PosixHost::locate_for_update(Native root, const std::string& path, Target& out, Handle& file) {
  // The quick way, as locate's: the parent at once, then the name opened in it, which is no
  // link when that succeeds (a link is followed by the walk instead).
  const int dir = open_beneath_at_once(walk_only_, static_cast<int>(root), parent_of(path),
                                       O_RDONLY | O_DIRECTORY);
  if (dir < 0 && errno != ENOSYS) return errno == ENOENT ? kPathNotFound : last_error();
  if (dir >= 0) {
    out.path = path;
    out.dir.reset(dir);
    out.name = name_of(path);
    out.followed = false;
    const int fd =
        ::openat(dir, out.name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      Handle opened(fd);
      struct stat st;
      if (::fstat(fd, &st) != 0) return last_error();
      if (!S_ISREG(st.st_mode)) return kAccessDenied;
      out.kind = Kind::Regular;
      out.device = st.st_dev;
      out.number = st.st_ino;
      file = std::move(opened);
      return 0;
    }
    if (errno == ENOENT) {
      out.kind = Kind::Missing;
      return 0;
    }
    if (errno != ELOOP) return last_error();
  }
  if (const int error = locate(root, path, true, out)) return error;
  if (out.kind == Kind::Missing) return 0;
  return open_for_update(out, file);
}

int PosixHost::read_current(Target& target, Native opened, std::string& content) {
  // Opened under the lock that is held still: no other writer can have put a file there since.
  if (target.opened_under_lock && opened != kNone && target.facts_known)
    return read_whole_from_start(static_cast<int>(opened), static_cast<off_t>(target.size),
                                 content);
  struct stat now;
  const int dir = static_cast<int>(target.dir.get());
  if (::fstatat(dir, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
  // The file opened is still the one there when it is the same file (while it is held open its
  // number can't be given to another): it is read as it is now. Another writer may have
  // renamed a new file over it meanwhile; then that one is read.
  Handle again;
  int fd = static_cast<int>(opened);
  if (opened == kNone || now.st_dev != target.device || now.st_ino != target.number) {
    if (const int error = open_regular(target, O_RDWR, fd, now)) return error;
    again.reset(fd);
  }
  if (!S_ISREG(now.st_mode)) return not_regular(now.st_mode);
  keep_facts(target, now);
  return read_whole_from_start(fd, now.st_size, content);
}

int PosixHost::open_lock(Native dir, Handle& out, Reason& reason, std::string& identity) {
  const int at = static_cast<int>(dir);
  reason = Reason::Unknown;
  // Never through a link, never waiting on a FIFO.
  constexpr int kOpen = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(at, kLockFileName, kOpen);
  if (fd < 0 && errno == ENOENT) {
    // Whoever may write in the directory may take its lock (the umask would keep the other
    // accounts of a shared tree out): it is made with the directory's own permissions.
    struct stat dir_st;
    const mode_t mode = ::fstat(at, &dir_st) == 0 ? dir_st.st_mode & 0666 : 0666;
    fd = ::openat(at, kLockFileName, kOpen | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      if ((mode & ~process().mask) != mode) ::fchmod(fd, mode);
    } else if (errno == EEXIST) {
      fd = ::openat(at, kLockFileName, kOpen);
    }
  }
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    if (error == ELOOP || error == EMLINK)
      reason = Reason::Link;
    else if (error == EISDIR)
      reason = Reason::Directory;
    else if (error == EACCES || error == EPERM || error == EROFS)
      reason = Reason::NoAccess;
    else if (error == ENXIO || error == ENODEV || error == EOPNOTSUPP)
      reason = Reason::NotRegular;
    if (error == ENOENT && ::fstatat(at, kLockFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
      reason = Reason::Link;
    return dos_error(error);
  }
  Handle lock(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) {
    reason = Reason::NotRegular;
    return kAccessDenied;
  }
  identity = identity_of(st);
  out = std::move(lock);
  return 0;
}

int PosixHost::lock(Native lock_file, bool wait) {
  const int fd = static_cast<int>(lock_file);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from the start, to the end however long (l_len 0)
  int done;
  do done = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole);
  while (done != 0 && errno == EINTR);
  if (done != 0 && errno == EINVAL) {
    // No open-file-description locks: the process's own, which do as well while a process
    // holds one lock file open once.
    do done = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole);
    while (done != 0 && errno == EINTR);
  }
  if (done == 0) return 0;
  if (!wait && (errno == EAGAIN || errno == EACCES)) return kBusy;
  return last_error();
}

std::string PosixHost::identity(Native file) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return {};
  return identity_of(st);
}

void PosixHost::remove_temporaries(Native dir) {
  // The directory as it is held, from its start, however it was read before.
  const int fd = static_cast<int>(dir);
  if (::lseek(fd, 0, SEEK_SET) < 0) return;
  std::vector<std::string> left;
  read_entries(fd, [&](std::string name, unsigned char type) {
    if ((type == DT_REG || type == DT_UNKNOWN) && is_temporary_file_name(name))
      left.push_back(std::move(name));
  });
  for (const std::string& name : left) ::unlinkat(fd, name.c_str(), 0);
}

int PosixHost::open_log(const Target& target, bool for_writing, Handle& out) {
  process();
  const int dir = static_cast<int>(target.dir.get());
  const int flags =
      (for_writing ? O_RDWR | O_APPEND : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(dir, target.name.c_str(), flags);
  bool made = false;
  if (fd < 0 && errno == ENOENT && for_writing) {
    fd = ::openat(dir, target.name.c_str(), flags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::openat(dir, target.name.c_str(), flags);
  }
  if (fd < 0) return last_error();
  Handle log(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return not_regular(st.st_mode);
  if (!lock_whole(fd, for_writing ? F_WRLCK : F_RDLCK)) return last_error();
  // The new name on disk, so that a line synced into the log is found after a power cut.
  if (made && ::fsync(dir) != 0 && errno != EINVAL) return last_error();
  out = std::move(log);
  return 0;
}

int PosixHost::log_size(Native log, std::uint64_t& size) {
  struct stat st;
  if (::fstat(static_cast<int>(log), &st) != 0) return last_error();
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int PosixHost::read_log_at(Native log, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) {
  ssize_t n;
  do n = ::pread(static_cast<int>(log), buffer, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  if (n < 0) return last_error();
  got = static_cast<std::size_t>(n);
  return 0;
}

int PosixHost::append_log(Native log, std::uint64_t size, std::string_view bytes) {
  const int fd = static_cast<int>(log);
  if (write_all(fd, bytes) && ::fsync(fd) == 0) return 0;
  const int error = last_error();
  // A part of the line must not stay behind to be taken for a line.
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0 && errno == EINTR) {
  }
  ::fsync(fd);
  return error;
}

int PosixHost::create_temporary(const Target& target, Commit how, Temporary& out) {
  const Process& we = process();
  const int dir = static_cast<int>(target.dir.get());
  // The new file keeps the old one's permissions, and its owner where we may give it: as the
  // opening found them, or as they are now.
  mode_t mode = 0666;
  bool replaced = false;
  uid_t owner = 0;
  gid_t group = 0;
  if (how == Commit::Replace) {
    struct stat old;
    if (target.facts_known) {
      replaced = true;
      mode = static_cast<mode_t>(target.mode);
      owner = static_cast<uid_t>(target.owner);
      group = static_cast<gid_t>(target.group);
    } else if (::fstatat(dir, target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(old.st_mode)) {
      replaced = true;
      mode = old.st_mode & 07777;
      owner = old.st_uid;
      group = old.st_gid;
    }
  }
  const int fd = make_temporary(dir, mode & 0777, out.name);
  if (fd < 0) return last_error();
  out.file.reset(fd);
  // Bits the umask took, or beyond the permissions, are given back.
  if (replaced && (mode & 07777) != (mode & 0777 & ~we.mask)) ::fchmod(fd, mode & 07777);
  if (replaced && we.root && (owner != 0 || group != 0)) {
    [[maybe_unused]] const int ignored = ::fchown(fd, owner, group);
  }
  return 0;
}

int PosixHost::write(Native file, std::string_view bytes) {
  return write_all(static_cast<int>(file), bytes) ? 0 : last_error();
}

int PosixHost::sync(Native file) {
  return ::fsync(static_cast<int>(file)) == 0 ? 0 : last_error();
}

int PosixHost::close_temporary(Temporary& temporary) {
  if (::close(static_cast<int>(temporary.file.release())) != 0 && errno != EINTR)
    return last_error();
  return 0;
}

int PosixHost::put_in_place(const Target& target, Temporary& temporary, Commit how) {
  const int dir = static_cast<int>(target.dir.get());
  if (how == Commit::Replace) {
    if (::renameat(dir, temporary.name.c_str(), dir, target.name.c_str()) != 0) return last_error();
  } else {
    const int linked = link_new(dir, temporary.name, target.name);
    if (linked < 0) return errno == EEXIST ? kExists : last_error();
    if (linked == 0) ::unlinkat(dir, temporary.name.c_str(), 0);
  }
  temporary.name.clear();
  return 0;
}

int PosixHost::sync_directory(const Target& target) {
  // A directory that can't be synced (EINVAL) keeps no journal.
  if (::fsync(static_cast<int>(target.dir.get())) != 0 && errno != EINVAL) return last_error();
  return 0;
}

void PosixHost::remove_temporary(const Target& target, Temporary& temporary) {
  temporary.file.reset();
  if (!temporary.name.empty())
    ::unlinkat(static_cast<int>(target.dir.get()), temporary.name.c_str(), 0);
  temporary.name.clear();
}

int PosixHost::open_directory(Native root, const std::string& path, Handle& out) {
  const int fd = open_beneath(walk_only_, static_cast<int>(root), path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return last_error();
  out.reset(fd);
  return 0;
}

int PosixHost::list_open_directory(Native root, Native dir, const std::string& dir_path,
                                   bool with_kinds, std::vector<Entry>& out) {
  out.clear();
  out.reserve(64);  // a class's subjects, a subject's sheets: room enough at once
  return read_entries(static_cast<int>(dir), [&](std::string name, unsigned char type) {
    Entry entry{std::move(name), Kind::Other};
    if (with_kinds)
      entry.kind = kind_of_entry(walk_only_, static_cast<int>(root), dir_path, entry.name, type);
    out.push_back(std::move(entry));
  });
}

int PosixHost::open_in_directory(Native root, Native dir, const std::string& dir_path,
                                 std::string_view name, Handle& out, std::uint64_t& size) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  // One component of the directory itself, never its parent or a path further down.
  if (name.empty() || name == "." || name == ".." ||
      std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }))
    return noted(kPathNotFound, ENOENT);
  char own[NAME_MAX + 1];
  if (name.size() > NAME_MAX) return dos_error(ENAMETOOLONG);
  *std::copy(name.begin(), name.end(), own) = '\0';
  // The name itself, never through a link: one component, found in the directory held.
  int fd;
  do fd = ::openat(static_cast<int>(dir), own, kFlags | O_NOFOLLOW | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  // A link: followed as the whole path from the root would be, so never out of the tree.
  if (fd < 0 && errno == ELOOP) {
    std::string path = dir_path;
    if (!path.empty()) path += '/';
    path.append(name);
    fd = open_beneath(walk_only_, static_cast<int>(root), path, kFlags);
  }
  if (fd < 0) return last_error();
  Handle file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return not_regular(st.st_mode);
  size = static_cast<std::uint64_t>(st.st_size);
  out = std::move(file);
  return 0;
}

int PosixHost::make_directory(const Target& target) {
  if (::mkdirat(static_cast<int>(target.dir.get()), target.name.c_str(), 0777) != 0)
    return last_error();
  return 0;
}

int PosixHost::remove_directory(const Target& target) {
  if (::unlinkat(static_cast<int>(target.dir.get()), target.name.c_str(), AT_REMOVEDIR) != 0)
    return last_error();
  return 0;
}

int PosixHost::remove_file(const Target& target) {
  if (::unlinkat(static_cast<int>(target.dir.get()), target.name.c_str(), 0) != 0)
    return last_error();
  return 0;
}

}  // namespace classbook::files::host
