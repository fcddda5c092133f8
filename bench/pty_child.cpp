// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Running a program on a pseudo-terminal and telling when it waits for a key.
//
// "Waiting for a key" is read from /proc: the program has read at least as many bytes as
// were sent (its rchar, which counts every read(), grows by at least the key's bytes before
// it answers), and it sleeps in read() on its standard input or in poll() without a timeout.
// A program that holds a lone Esc polls with a timeout and so is not yet waiting.
#include "pty_child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace classbook::bench {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string read_proc(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Syscall numbers of x86-64: the ways a terminal program sleeps waiting for input.
constexpr long kRead = 0, kPoll = 7, kPpoll = 271;

}  // namespace

PtyChild::PtyChild(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                   int columns, int rows, int cpu) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string place = directory.string();
  // The child is bound by being made on the processor: this process moves there for the
  // vfork and back after it, before and after the clock, so that no move costs the child.
  cpu_set_t had;
  const volatile bool bound = cpu >= 0 && sched_getaffinity(0, sizeof had, &had) == 0;
  if (bound) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    if (sched_setaffinity(0, sizeof only, &only) != 0) fail("sched_setaffinity");
  }
  started_ = Clock::now();
  // vfork: the child only makes system calls until exec, and the benchmark's own memory is
  // not copied first (which would count in the time to the first frame).
  pid_ = vfork();
  if (pid_ < 0) fail("vfork");
  if (pid_ == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(slave);
    close(master_);
    if (chdir(place.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  if (bound) sched_setaffinity(0, sizeof had, &had);
  close(slave);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyChild::~PtyChild() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyChild::send(std::string_view bytes) {
  // The program is settled, so what it has read so far is final: it answers once it has read
  // these bytes too.
  if (!sending_) read_wanted_ = bytes_read();
  sending_ = true;
  read_wanted_ += bytes.size();
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      fail("write to the terminal");
    }
  }
}

// Reads what the program wrote, waiting up to `timeout_us` for the first byte. True when
// something came.
bool PtyChild::drain(int timeout_us) {
  pollfd fd{master_, POLLIN, 0};
  const timespec timeout{0, static_cast<long>(timeout_us) * 1000};
  if (ppoll(&fd, 1, &timeout, nullptr) <= 0 || !(fd.revents & POLLIN)) return false;
  bool any = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: all read; EIO: the program has closed the terminal
    any = true;
    bytes_out_ += static_cast<std::size_t>(n);
    if (on_output) on_output(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return any;
}

unsigned long long PtyChild::bytes_read() const {
  const std::string io = read_proc(pid_, "io");
  const auto at = io.find("rchar: ");
  return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

bool PtyChild::waiting_for_key() const {
  std::istringstream call(read_proc(pid_, "syscall"));
  long number = -1;
  std::string arg0, arg1, arg2;
  if (!(call >> number >> arg0 >> arg1 >> arg2)) return false;  // "running"
  if (number == kRead) return arg0 == "0x0";
  if (number == kPoll) return arg2 == "0xffffffff" || arg2 == "0xffffffffffffffff";
  if (number == kPpoll) return arg2 == "0x0";
  return false;
}

bool PtyChild::exited() const {
  const std::string stat = read_proc(pid_, "stat");
  const auto paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() &&
                          (stat[paren + 2] == 'Z' || stat[paren + 2] == 'X'));
}

bool PtyChild::settle(Clock::time_point& answered) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  bool seen = false;
  for (;;) {
    drain(seen ? 2000 : 20);
    if (exited()) {
      answered = Clock::now();
      while (drain(2000)) {
      }
      return false;
    }
    if (bytes_read() >= read_wanted_ && waiting_for_key()) {
      if (!seen) answered = Clock::now();
      // The frame was written before the wait began; once 2 ms pass without a byte and the
      // program still waits, all of it has come through the terminal.
      if (seen && !drain(2000) && waiting_for_key()) {
        sending_ = false;
        return true;
      }
      seen = true;
    } else {
      seen = false;
    }
    if (Clock::now() > deadline) throw std::runtime_error("the program never settled");
  }
}

PtyChild::Io PtyChild::io() const {
  const std::string io = read_proc(pid_, "io");
  auto field = [&io](const char* name) -> unsigned long long {
    const auto at = io.find(name);
    return at == std::string::npos ? 0 : std::stoull(io.substr(at + std::strlen(name)));
  };
  return {field("rchar: "), field("wchar: ")};
}

long PtyChild::peak_kib() const {
  const std::string status = read_proc(pid_, "status");
  const auto at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::stol(status.substr(at + 6));
}

long PtyChild::private_kib() const {
  const std::string rollup = read_proc(pid_, "smaps_rollup");
  auto field = [&rollup](const char* name) -> long {
    const auto at = rollup.find(name);
    return at == std::string::npos ? 0 : std::stol(rollup.substr(at + std::strlen(name)));
  };
  return field("\nAnonymous:");
}

unsigned long long PtyChild::cpu_ns() const {
  const std::string schedstat = read_proc(pid_, "schedstat");
  return schedstat.empty() ? 0 : std::stoull(schedstat);
}

long PtyChild::minor_faults() const {
  // Past the command's name in parentheses: state, ppid, pgrp, session, tty, tpgid, flags,
  // then minflt.
  const std::string stat = read_proc(pid_, "stat");
  const auto paren = stat.rfind(')');
  if (paren == std::string::npos) return 0;
  std::istringstream fields(stat.substr(paren + 1));
  std::string skipped;
  for (int i = 0; i < 7; ++i) fields >> skipped;
  long faults = 0;
  fields >> faults;
  return faults;
}

rusage PtyChild::finish(int& status) {
  rusage usage{};
  if (!exited()) {
    close(master_);
    master_ = -1;
  }
  if (wait4(pid_, &status, 0, &usage) < 0) fail("wait4");
  reaped_ = true;
  return usage;
}

}  // namespace classbook::bench
