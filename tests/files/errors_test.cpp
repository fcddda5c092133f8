// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Failed file operations end in the run-time stop with the DOS error number and the source
// place of the call that failed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "file_tree.hpp"
#include "file_uses.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

using files::DataTree;
using files::TextFile;

using Op = runtime::Operation;

// One row runs one failing operation on a fresh tree and lists what its stop must tell.
struct ErrorCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* what;
  std::function<void(TempTree&)> operation;
  int code;
  Op told;           // the operation the stop names
  const char* path;  // the file it names, as the operation was given it
  bool why_said;     // whether the stop must say why: the system's error or the reason
};

// The stop the operation ended with; a stop of code 0 when it did not stop.
runtime::Stop stop_of(const std::function<void()>& operation) {
  // Only runtime::Stop is caught; any other exception passes through and fails the calling test.
  try {
    operation();
  } catch (const runtime::Stop& stop) {
    return stop;
  }
  return runtime::Stop{0, ""};
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

// The rows rely on this small tree: d/full is a directory that isn't empty, d/f.txt is a plain
// file, and the names "no" and "nope" are absent. Changing these entries changes which error a row
// meets.
TEST_P(Errors, StopWithTheDosNumberTheOperationAndTheFile) {
  const ErrorCase& c = GetParam();
  TempTree t;
  t.dir("d/full");
  t.file("d/full/x.txt", "x");
  t.file("d/f.txt", "f");
  const auto before = t.listing();
  const runtime::Stop stop = stop_of([&] { c.operation(t); });
  EXPECT_EQ(stop.code, c.code);
  EXPECT_EQ(stop.operation, c.told);
  EXPECT_EQ(stop.path, c.path);
  // Checked in one direction only: a row with false doesn't demand that the system error and the
  // reason be absent.
  if (c.why_said) {
    EXPECT_TRUE(stop.system_error != 0 || stop.reason != runtime::Reason::Unknown);
  }
  // The explanation must be one sentence-like line whatever the failure: more than two characters,
  // a full stop at the end and no line break inside.
  const std::string said = stop.explanation();
  EXPECT_TRUE(said.size() > 2 && said.ends_with(".") && said.find('\n') == std::string::npos)
      << said;
  EXPECT_EQ(t.listing(), before) << "a failed operation makes nothing";
}

// The number depends on which part of the path fails. A missing last component is 2 for opening,
// appending and erasing but 3 for remove_dir; a missing directory on the way, or a file used as
// one, is 3; an entry of the wrong kind or a full directory is mostly 5. "D\F.TXT" collides with
// d/f.txt because case is ignored, yet the stop repeats the typed spelling. The last argument
// turns each row's label into its test name.
INSTANTIATE_TEST_SUITE_P(
    Files, Errors,
    ::testing::Values(
        ErrorCase{"append_to_a_missing_file", [](TempTree& t) { open_to_append(t, "d\\nope.txt"); },
                  2, Op::Append, "d\\nope.txt", false},
        ErrorCase{"read_a_missing_file", [](TempTree& t) { open_to_read(t, "d\\nope.txt"); }, 2,
                  Op::Open, "d\\nope.txt", false},
        ErrorCase{"append_under_a_missing_dir", [](TempTree& t) { open_to_append(t, "no\\f.txt"); },
                  3, Op::Append, "no\\f.txt", false},
        ErrorCase{"create_under_a_missing_dir", [](TempTree& t) { create_empty(t, "no\\f.txt"); },
                  3, Op::Create, "no\\f.txt", false},
        ErrorCase{"a_file_used_as_a_dir", [](TempTree& t) { open_to_read(t, "d\\f.txt\\g.txt"); },
                  3, Op::Open, "d\\f.txt\\g.txt", true},
        ErrorCase{"make_dir_under_a_missing_dir",
                  [](TempTree& t) { files::make_dir(t.tree(), "no\\sub"); }, 3, Op::MakeDir,
                  "no\\sub", false},
        ErrorCase{"make_dir_of_an_existing_name",
                  [](TempTree& t) { files::make_dir(t.tree(), "D\\F.TXT"); }, 5, Op::MakeDir,
                  "D\\F.TXT", true},
        ErrorCase{"remove_dir_not_empty",
                  [](TempTree& t) { files::remove_dir(t.tree(), "d\\full"); }, 5, Op::RemoveDir,
                  "d\\full", true},
        ErrorCase{"remove_dir_missing", [](TempTree& t) { files::remove_dir(t.tree(), "d\\nope"); },
                  3, Op::RemoveDir, "d\\nope", false},
        ErrorCase{"remove_dir_of_a_file",
                  [](TempTree& t) { files::remove_dir(t.tree(), "d\\f.txt"); }, 3, Op::RemoveDir,
                  "d\\f.txt", true},
        ErrorCase{"erase_a_missing_file",
                  [](TempTree& t) { files::erase_file(t.tree(), "d\\nope.txt"); }, 2, Op::Erase,
                  "d\\nope.txt", false},
        ErrorCase{"erase_a_dir", [](TempTree& t) { files::erase_file(t.tree(), "d\\full"); }, 5,
                  Op::Erase, "d\\full", false},
        ErrorCase{"open_a_dir_as_a_file", [](TempTree& t) { open_to_read(t, "d\\full"); }, 5,
                  Op::Open, "d\\full", false},
        ErrorCase{"create_over_a_dir", [](TempTree& t) { create_empty(t, "d\\full"); }, 5,
                  Op::Create, "d\\full", true},
        ErrorCase{"append_to_a_dir", [](TempTree& t) { open_to_append(t, "d"); }, 5, Op::Append,
                  "d", true}),
    [](const auto& info) { return std::string(info.param.what); });

// The operation is given the path through cp, but the stop holds it as UTF-8, with the typed case
// and backslash kept. The code is 3 and not 2 because the directory is missing, not just the file
// in it.
TEST(RuntimeStop, NamesTheFileAsTypedInUtf8) {
  TempTree t;
  const runtime::Stop stop = stop_of([&] { open_to_read(t, cp("Учителя\\учитель.txt")); });
  EXPECT_EQ(stop.code, 3);
  EXPECT_EQ(stop.path, "Учителя\\учитель.txt");
  EXPECT_NE(stop.explanation().find("Учителя\\учитель.txt"), std::string::npos)
      << stop.explanation();
}

TEST(RuntimeStop, TheSystemsErrorGoesOnlyWithItsOwnFailure) {
  // A failure the room finds itself carries no reason left over from a probe before it.
  TempTree t;
  t.file("f.txt", "f");
  TextFile f(t.tree());
  // This probe has to fail first, since it is what could leave a system error behind for the next
  // failure to pick up.
  EXPECT_FALSE(f.try_open_for_reading("f.txt\\g.txt"));  // the system says: not a directory
  // Zero, because the missing directory is found by the name lookup; an error kept from the probe
  // would give this stop a false cause.
  EXPECT_EQ(stop_of([&] { files::remove_dir(t.tree(), "nope"); }).system_error, 0);
}

TEST(RuntimeStop, MessageHasThreeDigitsAndThePlace) {
  // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
  // comma inside them would split the macro's arguments. The number is padded to three digits, 2
  // becoming 002, while 101 stays as it is.
  EXPECT_EQ((runtime::Stop{2, "src/entry/create_submenu.cpp:57"}.message()),
            "Runtime error 002 at src/entry/create_submenu.cpp:57.");
  EXPECT_EQ((runtime::Stop{101, "x.cpp:1"}.message()), "Runtime error 101 at x.cpp:1.");
}

TEST(RuntimeStop, WhereIsTheCallersSourcePlaceRelativeToTheProject) {
  TempTree t;
  TextFile f(t.tree());
  // The failing call must stay exactly two lines below this one. A line added or removed between
  // them makes the expected place wrong.
  const int line = __LINE__ + 2;
  try {
    f.open_for_append("missing.txt");
    FAIL() << "no stop";
  } catch (const runtime::Stop& stop) {
    // The path starts at the project's own tests directory, so the text doesn't depend on where
    // the project is checked out.
    EXPECT_EQ(stop.where, "tests/files/errors_test.cpp:" + std::to_string(line));
    EXPECT_EQ(stop.message(), "Runtime error 002 at " + stop.where + ".");
  }
}

// One TextFile goes through all the probes, so each also shows that an earlier success or failure
// doesn't get in the way of the next.
TEST(Probes, NeverStop) {
  TempTree t;
  t.dir("d");
  t.file("d/f.txt", "content");
  TextFile f(t.tree());
  EXPECT_TRUE(f.try_open_for_reading("D\\F.TXT"));
  // The three failures that follow would be stops 2, 5 and 3 in the plain openings; here each is
  // just false.
  EXPECT_FALSE(f.try_open_for_reading("d\\nope.txt"));
  EXPECT_FALSE(f.try_open_for_reading("d"));
  EXPECT_FALSE(f.try_create_or_truncate("no\\f.txt"));
  // The first probe had opened the file, so this shows that failed probes don't leave that earlier
  // opening in place.
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(t.raw("d/f.txt"), "content");
  // This must come after the content check above, because a successful creating probe destroys the
  // content.
  EXPECT_TRUE(f.try_create_or_truncate("d\\f.txt"));
  EXPECT_EQ(t.raw("d/f.txt"), "") << "the creating probe empties the file";
}

// A plain file, a missing name and "a*b", which can't be a DOS name, all give false rather than a
// stop.
TEST(DirectoryExists, TouchesNothing) {
  TempTree t;
  t.dir("Учителя");
  t.file("f.txt", "content");
  const auto before = t.listing();
  EXPECT_TRUE(files::directory_exists(t.tree(), cp("учителя")));
  EXPECT_FALSE(files::directory_exists(t.tree(), "f.txt"));
  EXPECT_FALSE(files::directory_exists(t.tree(), "nope"));
  EXPECT_FALSE(files::directory_exists(t.tree(), "a*b"));
  EXPECT_EQ(t.listing(), before);
  EXPECT_EQ(t.raw("f.txt"), "content");
}

// make_dir cuts "математика" to its first eight letters, "математи". remove_dir cuts its argument
// the same way and ignores case, so the long name in capitals still finds the directory.
TEST(Directories, MakeAndRemoveWithDosNames) {
  TempTree t;
  files::make_dir(t.tree(), cp("математика"));
  EXPECT_EQ(t.listing(), std::vector<std::string>{"математи"});
  files::remove_dir(t.tree(), cp("МАТЕМАТИКА"));
  EXPECT_TRUE(t.listing().empty());
}

}  // namespace
}  // namespace classbook::testing
