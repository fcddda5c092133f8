// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// blankdata run as a program in a directory of its own: the three files it leaves, and the
// run-time stop when one of them can't be made.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "immutable.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

struct Outcome {
  int exit_code;
  std::string output;  // what it wrote on standard output
};

// Runs blankdata with `dir` as the current directory, and a file-size limit when given.
Outcome run_blankdata(const std::filesystem::path& dir, rlim_t file_size_limit = RLIM_INFINITY) {
  int out[2];
  if (::pipe(out) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const rlimit limit{file_size_limit, file_size_limit};
    if (file_size_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
    if (::chdir(dir.c_str()) == 0) ::execl(BLANKDATA_PROGRAM, "blankdata", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string output;
  char chunk[256];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::vector<std::string> kThreeFiles = {"q.txt", "ученик.txt", "учитель.txt"};

TEST(Blankdata, MakesItsThreeFilesAndSaysNothing) {
  TempTree t;
  const Outcome run = run_blankdata(t.host(""));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(t.listing(), kThreeFiles);
  EXPECT_EQ(t.raw("q.txt"), "0");
  EXPECT_EQ(t.raw("учитель.txt"), "");
  EXPECT_EQ(t.raw("ученик.txt"), "");
}

TEST(Blankdata, RunTwiceLeavesTheSameBytes) {
  TempTree t;
  ASSERT_EQ(run_blankdata(t.host("")).exit_code, 0);
  const std::string q = t.raw("q.txt");
  ASSERT_EQ(run_blankdata(t.host("")).exit_code, 0);
  EXPECT_EQ(t.listing(), kThreeFiles);
  EXPECT_EQ(t.raw("q.txt"), q);
  EXPECT_EQ(t.raw("учитель.txt"), "");
  EXPECT_EQ(t.raw("ученик.txt"), "");
}

TEST(Blankdata, EmptiesExistingListsWhateverTheirLetterCase) {
  TempTree t;
  t.file("учитель.txt", cp("Петров   Сидоров   "));
  t.file("УЧЕНИК.TXT", cp("Иванов\r\n"));
  t.file("q.txt", "12345");
  ASSERT_EQ(run_blankdata(t.host("")).exit_code, 0);
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"q.txt", "УЧЕНИК.TXT", "учитель.txt"}));
  EXPECT_EQ(t.raw("учитель.txt"), "");
  EXPECT_EQ(t.raw("УЧЕНИК.TXT"), "");
  EXPECT_EQ(t.raw("q.txt"), "0");
}

// "Runtime error NNN at src/blankdata/main.cpp:LINE." and CR LF, then one line that says
// what failed.
void expect_stop(const Outcome& run, int code) {
  EXPECT_EQ(run.exit_code, code);
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "Runtime error %03d at src/blankdata/main.cpp:", code);
  std::string_view out = run.output;
  const std::size_t first_end = out.find("\r\n");
  ASSERT_NE(first_end, std::string_view::npos) << run.output;
  const std::string_view explanation = out.substr(first_end + 2);
  EXPECT_TRUE(explanation.size() > 2 && explanation.ends_with(".\r\n") &&
              explanation.find("\r\n") == explanation.size() - 2)
      << run.output;
  out = out.substr(0, first_end + 2);
  ASSERT_TRUE(out.starts_with(prefix) && out.ends_with(".\r\n")) << run.output;
  out = out.substr(std::strlen(prefix), out.size() - std::strlen(prefix) - 3);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.find_first_not_of("0123456789"), std::string_view::npos) << run.output;
}

// Every file is checked before any is emptied: whichever of the three can't be used, the
// other two keep what they held.
TEST(Blankdata, AFileItCannotUseLeavesEveryFileAsItWas) {
  struct Case {
    const char* name;
    void (*spoil)(TempTree&, const std::string& file);
  };
  const Case cases[] = {
      {"a directory", [](TempTree& t, const std::string& file) { t.dir(file); }},
      {"a FIFO",
       [](TempTree& t, const std::string& file) {
         ASSERT_EQ(::mkfifo(t.host(file).c_str(), 0666), 0);
       }},
      {"a link out",
       [](TempTree& t, const std::string& file) {
         std::ofstream(t.outside() / "elsewhere.txt") << "kept";
         std::filesystem::create_symlink("../elsewhere.txt", t.host(file));
       }},
  };
  ::alarm(20);  // a blankdata that waited on a FIFO would hang the test: end it instead
  for (const Case& c : cases) {
    for (const std::string& spoilt : kThreeFiles) {
      TempTree t(TempTree::Nested{});
      const std::map<std::string, std::string> held = {
          {"q.txt", "7"}, {"ученик.txt", "Иванов\r\n"}, {"учитель.txt", "Ершов   "}};
      for (const auto& [file, bytes] : held)
        if (file != spoilt) t.file(file, bytes);
      c.spoil(t, spoilt);
      SCOPED_TRACE(std::string(c.name) + " as " + spoilt);
      expect_stop(run_blankdata(t.host("")), 5);
      for (const auto& [file, bytes] : held) {
        if (file != spoilt) {
          EXPECT_EQ(t.raw(file), bytes) << file;
        }
      }
    }
  }
  ::alarm(0);
}

TEST(Blankdata, AQTxtThatIsADirectoryStopsWith5AtOnce) {
  TempTree t;
  t.dir("q.txt");
  expect_stop(run_blankdata(t.host("")), 5);
  EXPECT_EQ(t.listing(), std::vector<std::string>{"q.txt"});
}

// Past the file-size limit, as on a full disk: q.txt keeps what it held.
TEST(Blankdata, AFullDiskStopsWith101) {
  TempTree t;
  t.file("q.txt", "");
  expect_stop(run_blankdata(t.host(""), 0), 101);
  EXPECT_EQ(t.listing(), std::vector<std::string>{"q.txt"});
}

TEST(Blankdata, AReadOnlyQTxtStopsWith5) {
  TempTree t;
  t.file("q.txt", "7");
  std::filesystem::permissions(t.host("q.txt"), std::filesystem::perms::owner_read);
  std::optional<Immutable> immutable;
  if (::geteuid() == 0 && !immutable.emplace(t.host("q.txt")).ok())
    GTEST_SKIP() << "root writes read-only files, and this file system has no immutable flag";
  expect_stop(run_blankdata(t.host("")), 5);
  EXPECT_EQ(t.raw("q.txt"), "7");
  EXPECT_EQ(t.listing(), std::vector<std::string>{"q.txt"});
}

// Only regular files of its own directory: a FIFO is refused at once (no wait for a
// reader), a link out of the directory is refused and what it leads to is never emptied, a
// link inside the directory is followed.
TEST(Blankdata, TouchesNothingButItsOwnRegularFiles) {
  TempTree t(TempTree::Nested{});
  ASSERT_EQ(::mkfifo(t.host("q.txt").c_str(), 0666), 0);
  ::alarm(20);  // a blankdata that waited would hang the test: end it instead
  expect_stop(run_blankdata(t.host("")), 5);
  std::filesystem::remove(t.host("q.txt"));

  std::ofstream(t.outside() / "elsewhere.txt") << "kept";
  std::filesystem::create_symlink("../elsewhere.txt", t.host("ученик.txt"));
  expect_stop(run_blankdata(t.host("")), 5);
  std::ifstream elsewhere(t.outside() / "elsewhere.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(elsewhere), {}), "kept");

  std::filesystem::remove(t.host("ученик.txt"));
  t.file("real.txt", "Иванов");
  std::filesystem::create_symlink("real.txt", t.host("ученик.txt"));
  EXPECT_EQ(run_blankdata(t.host("")).exit_code, 0);
  ::alarm(0);
  EXPECT_EQ(t.raw("real.txt"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(t.host("ученик.txt")));
}

}  // namespace
}  // namespace classbook::testing
