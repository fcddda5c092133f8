// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Unix-domain sockets bound in a tree, for tests of what the programs do with a socket in a
// data file's place.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace classbook::testing {

// Leaves a socket at `where` (a path that fits sockaddr_un), with nobody listening.
inline void make_socket(const std::filesystem::path& where) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", where.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << where;
  ::close(fd);
}

}  // namespace classbook::testing
