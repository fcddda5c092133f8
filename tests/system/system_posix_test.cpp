// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The POSIX host: the editor ($VISUAL before $EDITOR, run through the shell with the file's
// name as an argument of its own, its exit code told), the account, the local time's offset
// and the signals held around a write.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <fstream>
#include <sstream>
#include <tuple>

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

TEST(Account, IsThePasswordEntrysNotWhatTheEnvironmentClaims) {
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  setenv("USER", "somebody-else", 1);
  setenv("LOGNAME", "somebody-else", 1);
  EXPECT_EQ(account_name(), entry->pw_name);
  EXPECT_NE(computer_name(), "");
}

TEST(LocalTime, OffsetFollowsTheZone) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  // A winter and a summer moment: the offset is the one in force at that moment.
  const std::time_t january = 1767225600, july = 1782864000;  // 2026-01-01, 2026-07-01 UTC
  for (const auto& [zone, winter, summer] :
       {std::tuple{"UTC0", 0, 0}, std::tuple{"MSK-3", 180, 180},
        std::tuple{"EST5EDT,M3.2.0,M11.1.0", -300, -240}, std::tuple{"IST-5:30", 330, 330}}) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(utc_offset_minutes(january), winter) << zone;
    EXPECT_EQ(utc_offset_minutes(july), summer) << zone;
  }
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A signal that comes while a write is held lands once the hold ends, not before and not
// never: what follows the signal inside the hold still runs.
TEST(EndingSignals, AreHeldUntilTheWriteIsWhole) {
  EXPECT_EXIT(
      {
        {
          const EndingSignalsHeld held;
          std::raise(SIGTERM);
          std::fputs("written whole\n", stderr);
          std::fflush(stderr);
        }
        std::fputs("went on\n", stderr);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^written whole\n$");
  // Nested holds: the outer one's end lets it through.
  EXPECT_EXIT(
      {
        const EndingSignalsHeld outer;
        { const EndingSignalsHeld inner; }
        std::raise(SIGINT);
        std::fputs("still held\n", stderr);
        std::fflush(stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "still held");
}

}  // namespace
}  // namespace classbook::system
