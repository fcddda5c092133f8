// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Text-file reading over any file contents: read_line, skip_blanks_at_end, read_all_lines
// and gathered, compared with a plain model of the reading rules, and appending after a
// Ctrl-Z. The first input byte picks the way of reading; the rest is the file.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "register/reading.hpp"

using namespace classbook;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// One directory for the whole run, removed at exit.
const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    char name[] = "/tmp/classbook-fuzz-XXXXXX";
    check(::mkdtemp(name) != nullptr);
    std::atexit([] { std::filesystem::remove_all(scratch()); });
    return std::filesystem::path(name);
  }();
  return dir;
}

void put(const std::string& bytes) {
  std::ofstream(scratch() / "f.txt", std::ios::binary | std::ios::trunc) << bytes;
}

std::string get() {
  std::ifstream in(scratch() / "f.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The reading rules on a string: a line ends at CR (with one LF after it) or a lone LF,
// a Ctrl-Z or the end ends the file, a line keeps its first 255 characters.
struct Model {
  std::string bytes;
  std::size_t at = 0;
  int peek() const {
    if (at >= bytes.size() || bytes[at] == 26) return -1;
    return static_cast<unsigned char>(bytes[at]);
  }
  std::string read_line() {
    std::string line;
    for (int b = peek(); b >= 0; b = peek()) {
      ++at;
      if (b == '\r') {
        if (peek() == '\n') ++at;
        break;
      }
      if (b == '\n') break;
      if (line.size() < 255) line += static_cast<char>(b);
    }
    return line;
  }
  bool skip_blanks_at_end() {
    for (int b = peek();; b = peek()) {
      if (b < 0) return true;
      if (b > ' ') return false;
      ++at;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  put(contents);
  files::DataTree tree(scratch());
  files::TextFile f(tree);
  Model model{contents};

  switch (how % 4) {
    case 0: {  // read_all_lines
      f.open_for_reading("F.TXT");
      const std::vector<std::string> lines = reg::read_all_lines(f);
      f.close_file();
      std::vector<std::string> expected;
      do expected.push_back(model.read_line());
      while (!model.skip_blanks_at_end());
      check(lines == expected);
      break;
    }
    case 1: {  // gathered
      f.open_for_reading("f.txt");
      const std::string text = reg::gathered(reg::read_all_lines(f));
      f.close_file();
      check(!text.empty() && text[0] == ' ' && text.size() <= 255);
      std::string expected = " ";
      do reg::append_capped(expected, model.read_line());
      while (!model.skip_blanks_at_end());
      check(text == expected);
      break;
    }
    case 2: {  // read_line and skip_blanks_at_end in the order the bits of `how` say
      f.open_for_reading("f.txt");
      for (int step = 0; step < 64; ++step) {
        if ((how >> (2 + step % 6)) & 1) {
          const std::string line = f.read_line();
          check(line == model.read_line());
          check(line.size() <= 255);
          for (char c : line) check(c != '\r' && c != '\n' && c != 26);
        } else {
          check(f.skip_blanks_at_end() == model.skip_blanks_at_end());
        }
      }
      f.close_file();
      break;
    }
    case 3: {  // appending after a Ctrl-Z near the end cuts the file there
      f.open_for_append("f.txt");
      f.write_text("+new");
      f.close_file();
      const std::string after = get();
      check(after.size() >= 4 && after.compare(after.size() - 4, 4, "+new") == 0);
      const std::size_t kept = after.size() - 4;
      check(kept <= contents.size() && contents.compare(0, kept, after, 0, kept) == 0);
      const std::size_t tail_start = contents.size() > 128 ? contents.size() - 128 : 0;
      const std::size_t z = contents.find('\x1a', tail_start);
      check(kept == (z == std::string::npos ? contents.size() : z));
      break;
    }
  }
  return 0;
}
