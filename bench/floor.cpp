// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The floor: the least a program must do to give the school day's answers. It puts its
// terminal in raw mode and, for each key, does what classbook was seen to do for that key
// at the least: a blocking read of the key, the Esc timer after a lone Esc, the very bytes
// classbook wrote for it, and each save classbook made on that key as the fewest file
// operations that save needs, every fsync kept:
//
//   open the directory's lock file, lock it; read the old file in one read; write the new
//   content to a temporary file, fsync it, rename it over the file (or put a new file in
//   place without replacing one), fsync the directory; close.
//
//   bench_floor SCRIPT DIRECTORY
//
// SCRIPT is made by the benchmark from classbook's run, in lines of text, each followed by
// the bytes it announces:
//   F <file> <size>            a file that exists before the day, of size bytes (any content)
//   K <esc> <bytes> <saves>    a key: 1 if it is a lone Esc; the bytes written; its saves
//   S <file> <size> <created>  one save of the key: the file's size after it
// The first K line is the start (no key is read for it). The files live in DIRECTORY.
// What reading the script and making the files cost is written, in CPU nanoseconds, to
// DIRECTORY.setup, for the benchmark to take off: a program has no such work to do.
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Save {
  int file;
  long size;
  bool created;
};

struct Step {
  bool esc;
  std::string bytes;
  std::vector<Save> saves;
};

std::string file_name(int file) {
  return "f" + std::to_string(file) + ".txt";
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One save at the least, as the file above describes it.
bool save(int directory, const Save& s, std::vector<char>& buffer) {
  const std::string name = file_name(s.file);
  const int lock = openat(directory, ".lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return false;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(lock, F_OFD_SETLKW, &whole) != 0) return false;
  if (buffer.size() < static_cast<std::size_t>(s.size) + 1)
    buffer.resize(static_cast<std::size_t>(s.size) + 1);
  if (!s.created) {
    const int old = openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (old < 0) return false;
    if (read(old, buffer.data(), buffer.size()) < 0) return false;
    close(old);
  }
  const int temporary = openat(directory, ".tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (temporary < 0) return false;
  if (!write_all(temporary, buffer.data(), static_cast<std::size_t>(s.size))) return false;
  if (fsync(temporary) != 0) return false;
  close(temporary);
  if (s.created) {
    if (renameat2(directory, ".tmp", directory, name.c_str(), RENAME_NOREPLACE) != 0) return false;
  } else if (renameat(directory, ".tmp", directory, name.c_str()) != 0) {
    return false;
  }
  if (fsync(directory) != 0) return false;
  close(lock);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_floor SCRIPT DIRECTORY\n");
    return 2;
  }
  // Everything is read before the day begins.
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<Step> steps;
  std::vector<char> buffer(4096, 'x');
  const int directory = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!in || directory < 0) return 1;
  for (std::string kind; in >> kind;) {
    if (kind == "F") {
      int file = 0;
      long size = 0;
      in >> file >> size;
      const int fd = openat(directory, file_name(file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || !write_all(fd, std::string(static_cast<std::size_t>(size), 'x').data(),
                               static_cast<std::size_t>(size)))
        return 1;
      close(fd);
    } else if (kind == "K") {
      Step step;
      std::size_t bytes = 0, saves = 0;
      in >> step.esc >> bytes >> saves;
      in.get();
      step.bytes.resize(bytes);
      in.read(step.bytes.data(), static_cast<std::streamsize>(bytes));
      for (std::size_t i = 0; i < saves; ++i) {
        std::string s;
        Save one{};
        in >> s >> one.file >> one.size >> one.created;
        step.saves.push_back(one);
      }
      steps.push_back(std::move(step));
    } else {
      return 1;
    }
  }

  {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::ofstream(std::string(argv[2]) + ".setup")
        << cpu.tv_sec * 1000000000LL + cpu.tv_nsec << '\n';
  }

  std::signal(SIGHUP, SIG_IGN);
  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) != 0) return 1;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (i > 0) {
      char key[256];
      const ssize_t n = read(STDIN_FILENO, key, sizeof key);
      if (n <= 0) break;
      if (step.esc) {
        // A lone Esc is a key only once the terminal has been quiet for 50 ms.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, 50);
      }
    }
    for (const Save& s : step.saves)
      if (!save(directory, s, buffer)) return 1;
    if (!write_all(STDOUT_FILENO, step.bytes.data(), step.bytes.size())) return 1;
  }
  // Ends after the last key, as classbook does.
  return 0;
}
