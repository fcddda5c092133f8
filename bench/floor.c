// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The floor: the least a program must do to give the school day's answers with the same
// promises, written in C and linked statically so that its start costs no more than a
// program's start must. It starts as classbook does (a terminal on both standard streams,
// the character set from the locale, raw mode, the terminal's size, a handler for every
// signal that would end it with the terminal left raw, SIGXFSZ ignored, job control: the
// stop signals put the terminal back) and, for each key, does what classbook was seen to do for
// that key at the least: a blocking read of the key, the Esc timer after a lone Esc, the
// directories classbook made, the files and directories it read, each save it made, and the very
// bytes it wrote. At the end it puts the terminal back. A save keeps every promise of the
// register's saves:
//
//   open the file's directory beneath the tree (links inside it followed, none leading out);
//   open the directory's lock file (no link, no FIFO waited on, a regular file only; made
//   with the directory's own permissions where missing) and lock it; at a directory's first lock in
//   the run, unless the run made it, clear the temporary files a cut writer left there; open the
//   old file without following a link or waiting on a FIFO, refuse it unless it is a regular file,
//   and read it; write the new content to a temporary file made with the old file's permission
//   bits, fsync it, rename it over the file (or put a new file in place without replacing one),
//   fsync the directory.
//
//   bench_floor SCRIPT TREE     the day, on TREE (a copy of the tree classbook started in)
//   bench_floor --first-frame BYTES
//                               the start alone: writes BYTES as the first frame, waits for
//                               one key and ends
//
// SCRIPT is made by the benchmark from classbook's run, in lines of text, each K line
// followed by the bytes it announces:
//   K <esc> <bytes>            a key: 1 if it is a lone Esc; the bytes written for it
//   D <path>                   a directory made on that key (parents before children; the
//                              directories made one after another in one parent are put on
//                              disk with it once, after the last)
//   S <size> <created> <path>  a save: the file's size after it; 1 if the save created it
//   R <path>                   a file read whole
//   L <path>                   a directory listed
// The first K is the start (no key is read for it). Paths are relative to TREE. What reading
// the script costs, in CPU nanoseconds, is written to SCRIPT.setup for the benchmark to take
// off: a program has no such work to do. Its start before that is counted.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/openat2.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kMaxSteps = 4096, kMaxOps = 16384 };

struct Op {
  char kind;         // 'D', 'S', 'R', 'P' or 'L'
  long size;         // S: the size after the save
  int created;       // S: the save made the file
  const char* path;  // relative to the tree, in the mapped script
  int path_size;
};

struct Step {
  int esc;
  const char* bytes;  // in the mapped script
  long size;
  int first_op, ops;
};

static struct Step steps[kMaxSteps];
static struct Op ops[kMaxOps];
static int step_count, op_count;
static char buffer_room[64 * 1024];
static char* buffer = buffer_room;
static long buffer_size = sizeof buffer_room;
static mode_t process_umask;
static int tree = -1;
static struct termios found_termios;

static long long cpu_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int write_all(int fd, const char* data, long size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, (size_t)size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data += n;
    size -= n;
  }
  return 1;
}

// ---- The start and the end, as a terminal program with classbook's promises has them.

static void restore_terminal(void) {
  static const char leave[] = "\x1b[0m\x1b[?25h";
  write_all(STDOUT_FILENO, leave, sizeof leave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &found_termios);
}

static void on_fatal_signal(int signo) {
  restore_terminal();
  signal(signo, SIG_DFL);
  raise(signo);
}

static void on_flag_signal(int signo) {
  (void)signo;
}

static struct termios raw_termios;

// A stop puts the terminal back first; going on puts raw mode back.
static void on_stop_signal(int signo) {
  restore_terminal();
  signal(signo, SIG_DFL);
  raise(signo);
  signal(signo, on_stop_signal);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_termios);
}

// The frame is written in the terminal's character set, which the locale names. A name that
// says UTF-8 (or C, or none) needs no look at the C library's locale files, as classbook's
// doesn't; any other is asked of the C library.
static int charset_known(void) {
  const char* name = NULL;
  const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (unsigned i = 0; i < 3 && !(name && *name); ++i) name = getenv(variables[i]);
  if (!name || !*name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return 1;
  const char* dot = strchr(name, '.');
  if (dot && !strchr(name, '/') &&
      (strncasecmp(dot + 1, "UTF-8", 5) == 0 || strncasecmp(dot + 1, "utf8", 4) == 0))
    return 1;
  setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET) != NULL;
}

static int start_terminal(void) {
  // Drawing into a pipe helps nobody: both ends must be the terminal.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !charset_known()) return 0;
  if (tcgetattr(STDIN_FILENO, &found_termios) != 0) return 0;
  struct sigaction fatal;
  memset(&fatal, 0, sizeof fatal);
  fatal.sa_handler = on_fatal_signal;
  const int fatal_signals[] = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                               SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGSTKFLT,
                               SIGIO,   SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,  SIGSYS};
  for (unsigned i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i)
    sigaction(fatal_signals[i], &fatal, NULL);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaction(signo, &fatal, NULL);
  struct sigaction flag;
  memset(&flag, 0, sizeof flag);
  flag.sa_handler = on_flag_signal;
  const int flag_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGCONT};
  for (unsigned i = 0; i < sizeof flag_signals / sizeof flag_signals[0]; ++i)
    sigaction(flag_signals[i], &flag, NULL);
  // Stopped by a key or for touching the terminal from the background.
  struct sigaction stop;
  memset(&stop, 0, sizeof stop);
  stop.sa_handler = on_stop_signal;
  const int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
  for (unsigned i = 0; i < sizeof stop_signals / sizeof stop_signals[0]; ++i)
    sigaction(stop_signals[i], &stop, NULL);
  signal(SIGXFSZ, SIG_IGN);
  raw_termios = found_termios;
  cfmakeraw(&raw_termios);
  raw_termios.c_cc[VMIN] = 1;
  raw_termios.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_termios) != 0) return 0;
  struct winsize size;
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
}

// ---- The file work.

// A directory of the tree, or the tree itself for "".
static int open_beneath(const char* path, int flags) {
  if (*path == 0) return dup(tree);
  struct open_how how;
  memset(&how, 0, sizeof how);
  how.flags = (unsigned long long)(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH;
  return (int)syscall(SYS_openat2, tree, path, &how, sizeof how);
}

// Splits "a/b/c" into the directory "a/b" (changed in place) and the name "c".
static const char* split(char* path) {
  char* slash = strrchr(path, '/');
  if (!slash) {
    memmove(path + 1, path, strlen(path) + 1);
    path[0] = 0;
    return path + 1;
  }
  *slash = 0;
  return slash + 1;
}

static int room_for(long size) {
  if (size < buffer_size) return 1;
  char* more = malloc((size_t)size + 1);
  if (!more) return 0;
  if (buffer != buffer_room) free(buffer);
  buffer = more;
  buffer_size = size + 1;
  return 1;
}

// The directories whose left-over temporary files were cleared at their first lock, and those
// made in this run (which can hold none): a writer clears a directory once a run, as the
// register does.
enum { kMaxSwept = 512, kMaxSweptPath = 256 };
static char swept[kMaxSwept][kMaxSweptPath];
static int swept_count;

static int swept_already(const char* dir_path) {
  for (int i = 0; i < swept_count; ++i)
    if (strcmp(swept[i], dir_path) == 0) return 1;
  return 0;
}

static void mark_swept(const char* dir_path) {
  if (swept_count < kMaxSwept && strlen(dir_path) < kMaxSweptPath)
    strcpy(swept[swept_count++], dir_path);
}

// Under the directory's lock no save can be half done: a temporary file of the register's
// naming is what a cut writer left, and goes.
static int clear_left_overs(int dir) {
  static const char prefix[] = ".classbook-", suffix[] = ".tmp";
  char entries[8192];
  long n;
  while ((n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0)
    for (long at = 0; at < n;) {
      const struct dirent64* entry = (const struct dirent64*)(entries + at);
      at += entry->d_reclen;
      const size_t length = strlen(entry->d_name);
      if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
          length >= sizeof prefix - 1 + sizeof suffix - 1 &&
          memcmp(entry->d_name, prefix, sizeof prefix - 1) == 0 &&
          memcmp(entry->d_name + length - (sizeof suffix - 1), suffix, sizeof suffix - 1) == 0)
        unlinkat(dir, entry->d_name, 0);
    }
  return n == 0;
}

// The directory the last ones were made in, held open while the next are made beside them,
// and synced once after the last made there, before anything is saved in them.
static int made_in = -1;
static char made_in_path[4096];

static int sync_made(void) {
  if (made_in < 0) return 1;
  const int synced = fsync(made_in) == 0;
  close(made_in);
  made_in = -1;
  return synced;
}

static int make_directory(char* path, int more_follow) {
  mark_swept(path);
  const char* name = split(path);
  if (made_in < 0 || strcmp(made_in_path, path) != 0) {
    if (!sync_made()) return 0;
    made_in = open_beneath(path, O_RDONLY | O_DIRECTORY);
    if (made_in < 0) return 0;
    strcpy(made_in_path, path);
  }
  if (mkdirat(made_in, name, 0777) != 0) return 0;
  return more_follow || sync_made();
}

static int save(char* path, long size, int created) {
  const char* name = split(path);
  const int dir = open_beneath(path, O_RDONLY | O_DIRECTORY);
  if (dir < 0) return 0;
  // The lock file as the register's: never through a link, never waiting on a FIFO, and
  // refused unless it is a regular file; made, where it is missing, with the directory's own
  // permissions, whatever the umask.
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int lock = openat(dir, ".lock", flags);
  if (lock < 0 && errno == ENOENT) {
    struct stat dir_st;
    const mode_t mode = fstat(dir, &dir_st) == 0 ? dir_st.st_mode & 0666 : 0666;
    lock = openat(dir, ".lock", flags | O_CREAT | O_EXCL, mode);
    if (lock >= 0 && mode & process_umask && fchmod(lock, mode) != 0) return 0;
  }
  if (lock < 0) return 0;
  struct stat lock_st;
  if (fstat(lock, &lock_st) != 0 || !S_ISREG(lock_st.st_mode)) return 0;
  struct flock whole;
  memset(&whole, 0, sizeof whole);
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(lock, F_OFD_SETLKW, &whole) != 0) return 0;
  if (!swept_already(path)) {
    mark_swept(path);
    if (!clear_left_overs(dir)) return 0;
  }
  if (!room_for(size)) return 0;
  mode_t mode = 0666 & ~process_umask;
  if (!created) {
    const int old = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return 0;
    struct stat st;
    if (fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (read(old, buffer, (size_t)size + 1) < 0) return 0;
    close(old);
    mode = st.st_mode & 07777;
  }
  memset(buffer, 'x', (size_t)size);  // stands for the new record, in the bytes it takes
  const int temporary = openat(dir, ".tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (temporary < 0) return 0;
  if (mode & process_umask && fchmod(temporary, mode) != 0) return 0;
  if (!write_all(temporary, buffer, size) || fsync(temporary) != 0) return 0;
  close(temporary);
  if (created ? renameat2(dir, ".tmp", dir, name, RENAME_NOREPLACE) != 0
              : renameat(dir, ".tmp", dir, name) != 0)
    return 0;
  if (fsync(dir) != 0) return 0;
  close(lock);
  close(dir);
  return 1;
}

// A view's read: the file opened beneath the tree without waiting on a FIFO, refused unless
// regular, read whole. A file gone since (removed on the same key) is no failure.
static int read_file(const char* path) {
  const int fd = open_beneath(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !room_for(st.st_size)) return 0;
  const int done = read(fd, buffer, (size_t)st.st_size + 1) >= 0;
  close(fd);
  return done;
}

// A probe: the file opened as a view's would be, looked at, closed.
static int probe_file(const char* path) {
  const int fd = open_beneath(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  const int done = fstat(fd, &st) == 0;
  close(fd);
  return done;
}

static int list_directory(const char* path) {
  const int fd = open_beneath(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno == ENOENT;
  char entries[8192];
  long n;
  while ((n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0) {
  }
  close(fd);
  return n == 0;
}

// `more_dirs`: the next operation of the key makes a directory too.
static int run_op(const struct Op* op, int more_dirs) {
  char path[4096];
  if (op->path_size >= (int)sizeof path) return 0;
  memcpy(path, op->path, (size_t)op->path_size);
  path[op->path_size] = 0;
  switch (op->kind) {
    case 'D':
      return make_directory(path, more_dirs);
    case 'S':
      return save(path, op->size, op->created);
    case 'R':
      return read_file(path);
    case 'P':
      return probe_file(path);
    default:
      return list_directory(path);
  }
}

// ---- The script, mapped and read into the tables before the day begins.

// The next line of the script, without its end; `at` goes past it.
static const char* next_line(const char** at, const char* end, int* size) {
  const char* line = *at;
  const char* stop = memchr(line, '\n', (size_t)(end - line));
  if (!stop) stop = end;
  *size = (int)(stop - line);
  *at = stop < end ? stop + 1 : end;
  return line;
}

static long number(const char** at, const char* end) {
  long n = 0;
  while (*at < end && **at == ' ') ++*at;
  while (*at < end && **at >= '0' && **at <= '9') n = n * 10 + (*(*at)++ - '0');
  return n;
}

static int read_script(const char* file) {
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) return 0;
  const char* at = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) return 0;
  close(fd);
  const char* end = at + st.st_size;
  while (at < end) {
    int size = 0;
    const char* line = next_line(&at, end, &size);
    const char* const line_end = line + size;
    if (size == 0) continue;
    const char kind = line[0];
    const char* field = line + 1;
    if (kind == 'K') {
      if (step_count == kMaxSteps) return 0;
      struct Step* s = &steps[step_count++];
      s->esc = (int)number(&field, line_end);
      s->size = number(&field, line_end);
      if (end - at < s->size) return 0;
      s->bytes = at;
      s->first_op = op_count;
      at += s->size;
    } else if (step_count > 0 && op_count < kMaxOps && strchr("DSRPL", kind)) {
      struct Op* op = &ops[op_count++];
      op->kind = kind;
      if (kind == 'S') {
        op->size = number(&field, line_end);
        op->created = (int)number(&field, line_end);
      }
      if (field < line_end) ++field;  // the blank before the path
      op->path = field;
      op->path_size = (int)(line_end - field);
      ++steps[step_count - 1].ops;
    } else {
      return 0;
    }
  }
  return step_count > 0;
}

static int first_frame(const char* bytes) {
  if (!start_terminal() || !write_all(STDOUT_FILENO, bytes, (long)strlen(bytes))) return 1;
  char key[256];
  const ssize_t n = read(STDIN_FILENO, key, sizeof key);
  restore_terminal();
  return n > 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--first-frame") == 0) return first_frame(argv[2]);
  if (argc != 3) {
    fprintf(stderr, "usage: bench_floor SCRIPT TREE | bench_floor --first-frame BYTES\n");
    return 2;
  }
  const long long setup_from = cpu_ns();
  if (!read_script(argv[1])) return 1;
  {
    char name[4096];
    snprintf(name, sizeof name, "%s.setup", argv[1]);
    FILE* out = fopen(name, "w");
    if (!out) return 1;
    fprintf(out, "%lld\n", cpu_ns() - setup_from);
    fclose(out);
  }

  // What the program must know before its first save.
  process_umask = umask(0);
  umask(process_umask);
  tree = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tree < 0 || !start_terminal()) return 1;
  int failed = 0;
  for (int i = 0; i < step_count && !failed; ++i) {
    const struct Step* step = &steps[i];
    if (i > 0) {
      char key[256];
      const ssize_t n = read(STDIN_FILENO, key, sizeof key);
      if (n <= 0) break;
      if (step->esc) {
        // A lone Esc is a key only once the terminal has been quiet for 50 ms.
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, 50);
      }
    }
    for (int k = 0; k < step->ops && !failed; ++k) {
      const struct Op* op = &ops[step->first_op + k];
      failed = !run_op(op, k + 1 < step->ops && op[1].kind == 'D');
    }
    if (!failed) failed = !write_all(STDOUT_FILENO, step->bytes, step->size);
  }
  // Ends after the last key, as classbook does.
  tcsetattr(STDIN_FILENO, TCSANOW, &found_termios);
  return failed;
}
