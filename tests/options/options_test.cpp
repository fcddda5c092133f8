// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line of classbook and blankdata: --help and --version print and end with 0,
// anything else is a usage error with 2; in every case the data tree is left byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

// Every file of the tree with its bytes, and every directory.
std::map<std::string, std::string> snapshot(const TempTree& t) {
  // Keying by name lets two snapshots be compared with ==, whatever order the names are listed in:
  // a file added, removed or rewritten, or a directory gone, makes the maps differ.
  std::map<std::string, std::string> all;
  for (const std::string& name : t.listing())
    all[name] = std::filesystem::is_directory(t.host(name)) ? "<dir>" : t.raw(name);
  return all;
}

enum class Says { Help, Version, UsageError };

// The label becomes the end of the generated test's name, so it must be unique and hold only
// letters, digits and underscores. The args leave out the program's own name.
struct Case {
  const char* label;
  const char* program;
  std::vector<std::string> args;
  Says says;
};

// The programs are known by path, but their output names them without the directories:
// "/build/classbook" would give "classbook".
std::string name_of(const char* program) {
  return std::filesystem::path(program).filename().string();
}

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, TellsAndLeavesTheTreeAlone) {
  const Case& c = GetParam();
  TempTree t;
  t.file("q.txt", "7");
  t.file("учитель.txt", cp("Петров   "));
  t.file("ученик.txt", cp("Иванов\r\n"));
  t.dir("физика");
  t.file("физика/Иванов.txt", cp("Иванов\r\n 5 4"));
  // Taken after the last file is prepared and before the program runs, so any difference at the
  // end comes from the run.
  const auto before = snapshot(t);

  const ProgramRun r = run_program(c.program, c.program, c.args, t.host(""));
  const std::string name = name_of(c.program);
  switch (c.says) {
    case Says::Help:
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_TRUE(r.out.starts_with("Usage: " + name + " [--help | --version]\n")) << r.out;
      EXPECT_NE(r.out.find("--version"), std::string::npos);
      EXPECT_EQ(r.err, "");
      break;
    case Says::Version:
      EXPECT_EQ(r.exit_code, 0);
      // The version is joined to the blank and the line end as adjacent literals, so the macro
      // must expand to a string literal.
      EXPECT_TRUE(r.out.starts_with(name + " " CLASSBOOK_VERSION "\n")) << r.out;
      EXPECT_NE(r.out.find("MIT"), std::string::npos);
      EXPECT_EQ(r.err, "");
      break;
    case Says::UsageError:
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(r.err.starts_with(name + ": ")) << r.err;
      // The last argument is the one the message must quote: 'x' for "--help x", and '--help' for
      // "--version --help", since an option counts only when it stands alone. A usage error case
      // therefore needs at least one argument; back() of an empty vector is undefined.
      EXPECT_NE(r.err.find("'" + c.args.back() + "'"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("Try '" + name + " --help'"), std::string::npos) << r.err;
      break;
  }
  EXPECT_EQ(snapshot(t), before);
}

const char* const kClassbook = CLASSBOOK_PROGRAM;
const char* const kBlankdata = BLANKDATA_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, CommandLine,
    ::testing::Values(
        Case{"classbook_help", kClassbook, {"--help"}, Says::Help},
        Case{"classbook_version", kClassbook, {"--version"}, Says::Version},
        Case{"classbook_unknown_option", kClassbook, {"-h"}, Says::UsageError},
        Case{"classbook_argument", kClassbook, {"5А"}, Says::UsageError},
        Case{"classbook_help_and_more", kClassbook, {"--help", "x"}, Says::UsageError},
        Case{"blankdata_help", kBlankdata, {"--help"}, Says::Help},
        Case{"blankdata_version", kBlankdata, {"--version"}, Says::Version},
        Case{"blankdata_unknown_option", kBlankdata, {"--force"}, Says::UsageError},
        Case{"blankdata_argument", kBlankdata, {"."}, Says::UsageError},
        Case{"blankdata_version_and_more", kBlankdata, {"--version", "--help"}, Says::UsageError}),
    [](const auto& info) { return std::string(info.param.label); });

// Output that cannot be written is no success.
TEST(CommandLine, HelpIntoAFullDeviceFails) {
  for (const char* program : {kClassbook, kBlankdata}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Writes to /dev/full fail for lack of space, so the help text cannot get out. execl returns
      // only when it fails, and 127 then tells a program that did not start from the expected 1.
      // _exit ends the child without running the test program's own exit handlers or flushing its
      // copied buffers.
      const int full = ::open("/dev/full", O_WRONLY);
      ::dup2(full, STDOUT_FILENO);
      ::execl(program, program, "--help", nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a child
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << program;
  }
}

}  // namespace
}  // namespace classbook::testing
