// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The floor of classbook-tree's benchmark: the least work any command that looks at the
// whole tree must do. It walks the tree from the directory it is given, lists every
// directory once and reads every regular file whole, and prints only the totals. Plain
// POSIX, no C++ library beyond what the compiler brings.
//
//   tree_floor DIRECTORY
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

char g_buffer[64 * 1024];
unsigned long long g_files = 0, g_bytes = 0;

bool read_whole(int dir, const char* name) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t got;
  while ((got = ::read(fd, g_buffer, sizeof g_buffer)) > 0) g_bytes += static_cast<size_t>(got);
  ::close(fd);
  ++g_files;
  return got == 0;
}

bool walk(int fd) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) return false;
  bool ok = true;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (e->d_type == DT_DIR) {
      const int sub = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ok = sub >= 0 && walk(sub) && ok;
    } else if (e->d_type == DT_REG) {
      ok = read_whole(::dirfd(dir), e->d_name) && ok;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tree_floor DIRECTORY\n", stderr);
    return 2;
  }
  const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0 || !walk(root)) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%llu files, %llu bytes\n", g_files, g_bytes);
  return 0;
}
