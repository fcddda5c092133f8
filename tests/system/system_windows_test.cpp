// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The editor on Windows: %EDITOR% (else Notepad) started with CreateProcessW on the file,
// its exit code told.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/system.hpp"

namespace classbook::system {
namespace {

std::string contents(const std::string& utf8) {
  std::ifstream in(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())),
                   std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(Editor, RunsEditorOnTheFileAndTellsItsExitCode) {
  SetEnvironmentVariableW(L"EDITOR", nullptr);
  EXPECT_EQ(editor_name(), "notepad.exe");
  const std::optional<std::string> file = write_temporary_file("a", ".txt");
  ASSERT_TRUE(file);
  // cmd's echo, its output sent into the file named after it.
  SetEnvironmentVariableW(L"EDITOR", L"cmd /c echo edited>");
  EXPECT_TRUE(run_editor(*file));
  EXPECT_EQ(contents(*file), "edited\r\n");
  SetEnvironmentVariableW(L"EDITOR", L"cmd /c exit 3 &");
  EXPECT_FALSE(run_editor(*file));
  SetEnvironmentVariableW(L"EDITOR", L"no-such-editor-here.exe");
  EXPECT_FALSE(run_editor(*file));
  SetEnvironmentVariableW(L"EDITOR", nullptr);
  remove_file(*file);
}

}  // namespace
}  // namespace classbook::system
