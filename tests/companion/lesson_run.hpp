// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Running classbook-tree with lines typed to it: through a pipe, or through a
// pseudo-terminal as a teacher at a terminal types them (echoed, Ctrl-D ending the input).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool.hpp"

namespace classbook::testing {

enum class Typed { Pipe, Terminal };

// Starts the tool in `dir` with its standard input (and, at a terminal, its output too)
// coming from `feed`; `pid` and `feed` are the caller's. Output goes to `out` (a pipe's
// reading end, or the terminal's master side).
inline bool start_tool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       Typed how, pid_t& pid, int& feed, int& out, int& err) {
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2];
  int master = -1;
  std::string slave_name;
  if (::pipe(err_pipe) != 0) return false;
  if (how == Typed::Pipe) {
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return false;
  } else {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    slave_name = ::ptsname(master);
  }
  pid = ::fork();
  if (pid == 0) {
    if (how == Typed::Pipe) {
      ::dup2(in_pipe[0], STDIN_FILENO);
      ::dup2(out_pipe[1], STDOUT_FILENO);
    } else {
      ::setsid();
      const int slave = ::open(slave_name.c_str(), O_RDWR);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
    }
    ::dup2(err_pipe[1], STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>("classbook-tree")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // It speaks Russian, as to a teacher, as run_tool() has it.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANGUAGE", "ru", 1);
    ::setenv("CLASSBOOK_LOCALEDIR", CLASSBOOK_LOCALE_DIR, 1);
    if (::chdir(dir.c_str()) == 0) ::execv(TREE_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  err = err_pipe[0];
  if (how == Typed::Pipe) {
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    feed = in_pipe[1];
    out = out_pipe[0];
  } else {
    feed = master;
    out = master;
  }
  return true;
}

// What the tool printed until it ended (a terminal's master side reads EIO then).
inline std::string read_until_end(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  return text;
}

inline int wait_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool run with the whole input typed at once. At a terminal "\x04" is Ctrl-D.
inline ToolRun run_typed(const std::filesystem::path& dir, const std::vector<std::string>& args,
                         const std::string& input, Typed how) {
  pid_t pid;
  int feed, out, err;
  ToolRun run;
  if (!start_tool(dir, args, how, pid, feed, out, err)) return run;
  // At a terminal the line discipline keeps what is typed until the program reads it.
  [[maybe_unused]] const ssize_t written = ::write(feed, input.data(), input.size());
  if (how == Typed::Pipe) ::close(feed);
  run.out = read_until_end(out);
  ::close(out);
  run.err = detail::drain(err);
  run.exit_code = wait_exit(pid);
  return run;
}

}  // namespace classbook::testing
