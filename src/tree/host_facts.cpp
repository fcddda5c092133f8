// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What the journal records of the machine: the account, the machine's name, the local time
// with its offset, and the signals held back around a write. The companion asks the host
// for these here only.
#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "tree/lesson.hpp"

namespace classbook::tree {

std::string login_name() {
  // The account the program runs as, by its password entry: what the environment says
  // (LOGNAME, USER) anyone may set.
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return found->pw_name;
  return "uid " + std::to_string(::geteuid());
}

std::string machine_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "?";
  return name;
}

std::string local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string out = text;
  // ISO 8601 writes the offset with a colon: +0300 becomes +03:00.
  if (out.size() >= 5) out.insert(out.size() - 2, ":");
  return out;
}

static_assert(sizeof(sigset_t) <= 128);

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&ending, s);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  std::memcpy(saved_, &before, sizeof before);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigset_t before;
  std::memcpy(&before, saved_, sizeof before);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace classbook::tree
