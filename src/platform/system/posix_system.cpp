// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The system host on POSIX.
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <limits>

#include "platform/system/system.hpp"

namespace classbook::system {

std::vector<std::string> arguments(int argc, char** argv) {
  // With argc 0 both ends are argv itself, so the range is empty instead of starting past its end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::FILE* open_file(const std::string& utf8_path, const char* mode) {
  return std::fopen(utf8_path.c_str(), mode);
}

std::optional<std::string> read_input_line() {
  std::string line;
  // An empty line is a successful read and comes back as an empty string, so it isn't taken for
  // the end of the input.
  if (!std::getline(std::cin, line) && line.empty()) return std::nullopt;
  return line;
}

bool is_terminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) == 1;
}

void fail_writes_beyond_size_limit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<std::size_t> raise_open_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    // When the raise is refused, the limit is read again, so the number returned is the one in
    // force and not the one asked for.
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  // rlim_t can be wider than size_t; a limit that doesn't fit is reported as no limit.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > std::numeric_limits<std::size_t>::max())
    return std::nullopt;
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

int utc_offset_minutes(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_gmtoff counts seconds east of UTC: 19800 gives 330, and -12600 gives -210.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string account_name() {
  // By the password entry of the effective user: LOGNAME and USER are the caller's to set.
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  // A lookup that finds no entry also returns 0, with found left null. The name points into
  // buffer, so it is copied into the result before buffer goes.
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return found->pw_name;
  return "uid " + std::to_string(::geteuid());
}

std::string computer_name() {
  // Zero-filled and read one byte short, so a name cut to fit still ends in a zero.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "?";
  return name;
}

static_assert(sizeof(sigset_t) <= 128);

// These may nest: an inner one saves a mask that already blocks the signals, so its end leaves
// them held until the outer one restores its own.
EndingSignalsHeld::EndingSignalsHeld() : saved_{} {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&ending, s);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  std::memcpy(saved_, &before, sizeof before);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // Back to the mask before: a held signal is delivered here, once the write is whole.
  sigset_t before;
  std::memcpy(&before, saved_, sizeof before);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

std::optional<std::string> write_temporary_file(std::string_view content, std::string_view suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/classbook-edit-XXXXXX";
  name += suffix;
  // Fills in the six X's within name itself; the suffix length tells where they end.
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return std::nullopt;
  std::size_t done = 0;
  while (done < content.size()) {
    // A write may take only part of the content, so each round goes on from done.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Some write errors show only at close, so a failed close counts as a failed write.
  const bool closed = ::close(fd) == 0;
  if (done != content.size() || !closed) {
    ::unlink(name.c_str());
    return std::nullopt;
  }
  return name;
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}

EditorChoice editor_choice() {
  return EditorChoice::VisualEditorVi;
}

std::string editor_name() {
  const char* editor = std::getenv("VISUAL");
  if (!editor || !*editor) editor = std::getenv("EDITOR");
  if (!editor || !*editor) editor = "vi";
  return editor;
}

bool run_editor(const std::string& file) {
  // Through the shell, as the variables may hold arguments ("emacs -nw"); the file's name
  // goes as the shell's own argument, never into the command's text.
  const std::string command = editor_name() + " \"$1\"";
  // Output still buffered at the fork would be held by both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), "sh", file.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  // An editor killed by a signal, or a shell that couldn't start it (127), gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace classbook::system
