// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What the journal records of the machine: the account, the machine's name and the local
// time with its offset, as the system host tells them.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/system/system.hpp"
#include "companion/lesson.hpp"

namespace classbook::companion {

std::string login_name() {
  return system::account_name();
}

std::string machine_name() {
  return system::computer_name();
}

std::string local_time() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = system::local_time(now);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  // ISO 8601's offset, with its colon: +03:00.
  const int offset = system::utc_offset_minutes(now);
  const int away = std::abs(offset);
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', away / 60, away % 60);
  return std::string(text) + zone;
}

}  // namespace classbook::companion
