// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Running a built program of the register in a test: its arguments, directory and
// environment, and what it printed and returned.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace classbook::testing {

struct ProgramRun {
  int exit_code = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

namespace detail {
inline std::string drain(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  ::close(fd);
  return text;
}
}  // namespace detail

// Runs the program at `path`, named `name` in its argv[0], in `dir` with standard input from
// /dev/null and the extra environment variables set.
inline ProgramRun run_program(const char* path, const char* name,
                              const std::vector<std::string>& args,
                              const std::filesystem::path& dir,
                              const std::vector<std::pair<std::string, std::string>>& env = {}) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    for (const auto& [variable, value] : env) ::setenv(variable.c_str(), value.c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(name)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::chdir(dir.c_str()) == 0) ::execv(path, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ProgramRun run;
  // Standard error is small; reading it after standard output can't block the program.
  run.out = detail::drain(out[0]);
  run.err = detail::drain(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace classbook::testing
