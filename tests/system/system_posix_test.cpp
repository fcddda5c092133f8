// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The editor on POSIX: $VISUAL before $EDITOR, run through the shell with the file's name
// as an argument of its own, its exit code told.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/system/system.hpp"

namespace classbook::system {
namespace {

class Editor : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(Editor, RunsVisualElseEditorOnTheFileAndTellsItsExitCode) {
  // A name the shell would act on, were it ever part of the command's text.
  const std::optional<std::string> file = write_temporary_file("a", "; echo $HOME `x`.txt");
  ASSERT_TRUE(file);
  setenv("EDITOR", "sh -c 'printf e >>\"$1\"' sh", 1);
  EXPECT_EQ(editor_name(), "sh -c 'printf e >>\"$1\"' sh");
  EXPECT_TRUE(run_editor(*file));
  setenv("VISUAL", "sh -c 'printf v >>\"$1\"' sh", 1);
  EXPECT_TRUE(run_editor(*file));
  EXPECT_EQ(contents(*file), "aev");
  setenv("VISUAL", "false", 1);
  EXPECT_FALSE(run_editor(*file));
  setenv("VISUAL", "no-such-editor-here", 1);
  EXPECT_FALSE(run_editor(*file));
  remove_file(*file);
}

TEST_F(Editor, IsViWhenNothingIsSet) {
  EXPECT_EQ(editor_name(), "vi");
}

}  // namespace
}  // namespace classbook::system
