// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The companion's writes, import and edit, faulted at every file call they make in turn,
// run in this process on a file host that fails the call: each file of the tree whole, as
// before or as after, and the run-time stop told as for a real fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "companion/companion.hpp"
#include "fault_table.hpp"

namespace classbook::testing {
namespace {

// Standard output and standard error sent to files while it lives.
class Captured {
 public:
  Captured() : out_(std::tmpfile()), err_(std::tmpfile()) {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = ::dup(STDOUT_FILENO);
    saved_err_ = ::dup(STDERR_FILENO);
    ::dup2(::fileno(out_), STDOUT_FILENO);
    ::dup2(::fileno(err_), STDERR_FILENO);
  }
  ~Captured() {
    restore();
    std::fclose(out_);
    std::fclose(err_);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;

  // What went to standard error.
  std::string err() {
    restore();
    std::string text;
    std::rewind(err_);
    for (int c; (c = std::fgetc(err_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void restore() {
    if (saved_out_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out_, STDOUT_FILENO);
    ::dup2(saved_err_, STDERR_FILENO);
    ::close(saved_out_);
    ::close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }

  std::FILE* out_;
  std::FILE* err_;
  int saved_out_ = -1, saved_err_ = -1;
};

struct Told {
  int code;
  std::string err;  // what went to standard error
};

// classbook-tree with the arguments on the session's tree, in this process.
Told run_companion(Session& s, std::vector<std::string> args) {
  args.insert(args.begin(), "classbook-tree");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Captured captured;
  const int code = companion::run_tree_tool(static_cast<int>(args.size()), argv.data(), s.tree());
  return {code, captured.err()};
}

// The same; the stop's line it told, empty when it ended well.
std::string companion(Session& s, std::vector<std::string> args) {
  const auto [code, err] = run_companion(s, std::move(args));
  if (code == 0) return {};
  // "classbook-tree: ...: the write failed ... (Runtime error 101 at src/...)"
  const std::size_t from = err.find("Runtime error ");
  const std::size_t to = err.rfind(')');
  if (from == std::string::npos || to == std::string::npos || to < from)
    return "exit " + std::to_string(code) + ": " + err;
  return err.substr(from, to - from);
}

// The companion's journal holds whole lines, each with the time it was written: a faulted
// run's lines are its own, and the journal that a write opens (and so makes) before the fault
// may stay empty.
bool whole_journal_lines(const std::string& path, const std::optional<std::string>& now) {
  return path == ".classbook.journal" && now && (now->empty() || now->back() == '\n');
}

void a_class(Session& s) {
  s.file("5А/ученик.txt", "Иванов\r\n");
  s.file("5А/физика/Иванов.txt", "Иванов\r\n 5 4");
}

const std::vector<FaultedWrite>& writes() {
  static const std::vector<FaultedWrite> all = {
      // A student into a subject the class has and a new one.
      {"Import",
       [](Session& s) {
         a_class(s);
         s.file("class.txt", "Петров;физика;химия\n");
       },
       [](Session& s) {
         return companion(s, {"import", "5А", (s.root() / "class.txt").string()});
       },
       whole_journal_lines},
      {"Edit",
       [](Session& s) {
         a_class(s);
         s.raw_file("editor.sh", "#!/bin/sh\nprintf 'Иванов\\n 5 4 3\\n' > \"$1\"\n");
         std::filesystem::permissions(s.root() / "editor.sh", std::filesystem::perms::owner_all);
         ::setenv("VISUAL", "", 1);
         ::setenv("EDITOR", (s.root() / "editor.sh").c_str(), 1);
       },
       [](Session& s) {
         return companion(s, {"edit", "5А", "физика", "Иванов"});
       },
       whole_journal_lines},
  };
  return all;
}

class CompanionEveryCall : public ::testing::TestWithParam<FaultedWrite> {};

TEST_P(CompanionEveryCall, FaultedLeavesEachFileWholeAndStops) {
  EXPECT_GT(fault_every_call(GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, CompanionEveryCall, ::testing::ValuesIn(writes()),
                         [](const auto& info) { return std::string(info.param.name); });

// A school with a teacher list, a class list, sheets and a journal: everything the commands
// that only read look up and open.
void a_school(Session& s) {
  a_class(s);
  s.file("5А/химия/Иванов.txt", "Иванов\r\n 3");
  s.file("Учителя/физика/учитель.txt", "Петров   ");
  s.raw_file(".classbook.journal", "");
  s.file("class.txt", "Петров;физика;химия\n");
}

struct ReadingCommand {
  const char* name;
  std::function<std::vector<std::string>(const Session&)> args;
};
// A command line that needs nothing of the session.
auto line(std::vector<std::string> args) {
  return [args](const Session&) { return args; };
}

class CompanionLookUps : public ::testing::TestWithParam<ReadingCommand> {};

// The system refusing a look-up, an opening or a listing (no access, no descriptor left) is
// told as the run-time stop with the system's reason, the companion's way for a failing
// system: never as a class, list, subject or sheet that is missing, nor as damage of the
// tree, nor as a report with a hole in it.
TEST_P(CompanionLookUps, ARefusedLookUpIsTheStopNotAMissingPlace) {
  std::map<Call, int> calls;
  {
    FaultHost faults;
    Session s;
    a_school(s);
    s.use_host(faults.host());
    faults.reset();
    const Told clean = run_companion(s, GetParam().args(s));
    ASSERT_EQ(clean.code, 0) << clean.err;
    for (Call call : {Call::Open, Call::DirectoryRead}) calls[call] = faults.calls(call);
  }
  ASSERT_GT(calls[Call::Open], 0);
  ASSERT_GT(calls[Call::DirectoryRead], 0);
  for (const auto& [call, count] : calls)
    for (int nth = 1; nth <= count; ++nth)
      for (const auto& [fault, error] :
           {std::pair{Fault::NoAccess, EACCES}, std::pair{Fault::TooManyFiles, EMFILE}}) {
        SCOPED_TRACE(std::string(name_of(call)) + " #" + std::to_string(nth) + " " +
                     std::string(name_of(fault)));
        FaultHost faults;
        Session s;
        a_school(s);
        s.use_host(faults.host());
        faults.fail(call, nth, fault);
        const Told told = run_companion(s, GetParam().args(s));
        ASSERT_TRUE(faults.struck());
        EXPECT_EQ(told.code, 1);
        char stop[32];
        std::snprintf(stop, sizeof stop, "Runtime error %03d at ", stop_code_of(fault));
        EXPECT_NE(told.err.find(stop), std::string::npos) << told.err;
        EXPECT_NE(told.err.find(std::strerror(error)), std::string::npos) << told.err;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Reading, CompanionLookUps,
    ::testing::Values(ReadingCommand{"Check", line({"check", "--notes"})},
                      ReadingCommand{"Report", line({"report", "5А"})},
                      ReadingCommand{"ReportOfSubjects", line({"report", "5А", "физика", "химия"})},
                      ReadingCommand{"ReportOfAll", line({"report", "--all"})},
                      ReadingCommand{"Student", line({"student", "5А", "Иванов"})},
                      ReadingCommand{"Export", line({"export", "--format", "json"})},
                      ReadingCommand{"ImportTrial",
                                     [](const Session& s) {
                                       return std::vector<std::string>{
                                           "import", "5А", (s.root() / "class.txt").string(),
                                           "--dry-run"};
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classbook::testing
