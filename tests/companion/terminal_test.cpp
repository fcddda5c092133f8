// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What classbook-tree writes to a terminal, through a real pseudo-terminal, from a tree whose
// names and grade lines hold escape sequences: none of them reaches the terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "fixture.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

// Runs classbook-tree in `dir` with standard output and error on a new pseudo-terminal;
// everything the terminal received.
std::string on_terminal(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv = {const_cast<char*>(TREE_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TREE_PROGRAM, argv.data());
    ::_exit(127);
  }
  std::string got;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0)
      got.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the program has gone
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return got;
}

// The first control byte the terminal got other than the line ends, or -1.
int control_byte(const std::string& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\r' && c != '\n') || b == 0x7F) return b;
  }
  return -1;
}

TEST(Terminal, NothingFromTheDataDrivesIt) {
  TempTree t;
  const std::string retitle = "\x1b]0;pwned\x07", red = "\x1b[31m";
  t.file("Учителя/физика/учитель.txt", cp("Петров" + red + "   "));
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров" + retitle + "\r\n"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4" + red + " 3\x7f"));
  t.file("5А/физика/Петров" + retitle + ".txt", cp("Петров\r\n 5"));  // a name nothing finds
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"report", "5А"},
           {"report", "5А", "--format", "csv"},
           {"report", "--all", "--format", "json"},
           {"student", "5А", "Иванов"},
           {"check", "--notes"},
           {"export", "--format", "csv"},
           {"edit", "5А", "физика", "Сидоров" + red},  // the refusal names what was typed
       }) {
    const std::string shown = on_terminal(t.host(""), args);
    EXPECT_EQ(control_byte(shown), -1) << args[0] << " " << args.back() << ":\n" << shown;
    // ESC's glyph, as the register shows it (JSON has escaped it already).
    if (args.back() != "json") {
      EXPECT_NE(shown.find("←"), std::string::npos) << args[0] << " " << args.back() << ":\n"
                                                    << shown;
    }
  }
  // A file keeps the data exactly, and JSON escapes it.
  const ToolRun csv = run_tool(t.host(""), {"export", "--format", "csv"});
  EXPECT_NE(csv.out.find(retitle), std::string::npos);
  const ToolRun json = run_tool(t.host(""), {"export"});
  EXPECT_NE(json.out.find("\\u001b]0;pwned\\u0007"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace classbook::testing
