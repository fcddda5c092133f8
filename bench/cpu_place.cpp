// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Choosing the timed programs' processor from /proc/stat's idle counts.
#include "cpu_place.hpp"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace classbook::bench {

namespace {

// Idle and I/O-wait ticks by processor.
std::map<int, unsigned long long> idle_ticks() {
  std::map<int, unsigned long long> idle;
  std::ifstream stat("/proc/stat");
  std::string line;
  while (std::getline(stat, line)) {
    // Keeps the lines of single processors: "cpu12 ..." has a digit at index 3, the summary line
    // "cpu  ..." a blank.
    if (!line.starts_with("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line.substr(3));
    int cpu = -1;
    unsigned long long user = 0, nice = 0, system = 0, idle_now = 0, iowait = 0;
    if (fields >> cpu >> user >> nice >> system >> idle_now >> iowait)
      idle[cpu] = idle_now + iowait;
  }
  return idle;
}

}  // namespace

int quietest_cpu(int look_ms) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return -1;
  const auto before = idle_ticks();
  std::this_thread::sleep_for(std::chrono::milliseconds(look_ms));
  const auto after = idle_ticks();
  int best = -1;
  unsigned long long best_idle = 0;
  for (const auto& [cpu, ticks] : after) {
    const auto was = before.find(cpu);
    // A processor that came online during the look has no earlier count to subtract, so it is
    // passed over.
    if (!CPU_ISSET(cpu, &allowed) || was == before.end()) continue;
    // The counts run from boot; only their growth over the look tells how idle the processor is
    // now.
    const unsigned long long idle = ticks - was->second;
    // The first candidate is taken even with a growth of 0. Ties stay with the lower number, as
    // the map is in order: growths 9, 10, 10 on processors 0, 1, 2 choose 1.
    if (best < 0 || idle > best_idle) best = cpu, best_idle = idle;
  }
  return best;
}

KeepOff::KeepOff(int cpu) {
  if (cpu < 0 || sched_getaffinity(0, sizeof had_, &had_) != 0) return;
  cpu_set_t rest = had_;
  CPU_CLR(cpu, &rest);
  // With `cpu` the only one allowed, the remaining set is empty and the mask is left alone;
  // `changed_` then stays false and the destructor restores nothing.
  changed_ = CPU_COUNT(&rest) > 0 && sched_setaffinity(0, sizeof rest, &rest) == 0;
}

KeepOff::~KeepOff() {
  if (changed_) sched_setaffinity(0, sizeof had_, &had_);
}

}  // namespace classbook::bench
