// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Making the benchmark's data trees.
#include "trees.hpp"

#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/cp866/cp866.hpp"

namespace classbook::bench {

namespace fs = std::filesystem;

TempDir::TempDir(const fs::path& parent) {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
  // `parent` must already exist.
  std::string pattern = (parent / "classbook-bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor; whatever
  // could not be removed stays on disk.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string file_system_of(const fs::path& dir) {
  struct statfs info {};
  if (statfs(dir.c_str(), &info) != 0) return "?";
  // Compared as unsigned because the field's signedness varies by platform and the btrfs number
  // has bit 31 set.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x9123683E:
      return "btrfs";
    case 0x58465342:
      return "xfs";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "another file system";
  }
}

namespace {

// Runs `program` in `directory` and insists on exit code 0.
void run_in(const fs::path& program, const fs::path& directory) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only the child changes directory. A relative `program` with a slash would then be looked up
    // from `directory`, so callers should pass an absolute path.
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio buffers copied from the parent. 126 and 127 are both
    // nonzero, so either failure makes the parent throw.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program.string() + " failed in " + directory.string());
}

// The code page 866 bytes of a UTF-8 text.
std::string cp866_of(const std::string& utf8) {
  const auto text = cp866::from_utf8(utf8);
  if (!text) throw std::runtime_error("not code page 866: " + utf8);
  return *text;
}

}  // namespace

void prepare_school(const fs::path& root, const fs::path& blankdata) {
  for (const char* dir : {"Учителя/математ", "Учителя/физика", "5А", "6Б"}) {
    fs::create_directories(root / dir);
    run_in(blankdata, root / dir);
  }
}

std::string big_class_student(int i) {
  // Pads to five digits: 42 gives Ф00042. The buffer holds seven digits and the terminator; a
  // longer number would be cut short and names could repeat.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05d", i);
  return std::string("Ф") + digits;
}

void prepare_big_class(const fs::path& root, int students) {
  const fs::path subject = root / "9В" / "физика";
  fs::create_directories(subject);
  std::ofstream list(root / "9В" / "ученик.txt", std::ios::binary);
  for (int i = 1; i <= students; ++i) {
    // The file name stays UTF-8, while the list and the sheet's first line carry the same name in
    // code page 866.
    const std::string name = big_class_student(i);
    const std::string name_866 = cp866_of(name);
    list << name_866 << "\r\n";
    std::ofstream sheet(subject / (name + ".txt"), std::ios::binary);
    sheet << name_866 << "\r\n"
          << " 5 4 4";
  }
  if (!list) throw std::runtime_error("cannot write the big class list");
}

}  // namespace classbook::bench
