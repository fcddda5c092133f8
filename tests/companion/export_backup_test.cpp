// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// export read back as JSON, and backup taken under the writers' locks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "fixture.hpp"
#include "platform/files/files.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

TEST(Export, JsonReadsBackAsTheTree) {
  TempTree t;
  make_small_class(t);
  t.file("5А/алгебра/Орлов.txt", cp("Орлов\r\n 2"));  // a sheet without a class-list line
  const ToolRun run = run_tool(t.host(""), {"export"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(
      j["teachers"],
      nlohmann::json::parse(R"([{"subject": "физика", "teachers": ["Петров П.П.", "Орлова"]}])"));
  ASSERT_EQ(j["classes"].size(), 1u);
  const auto& c = j["classes"][0];
  EXPECT_EQ(c["class"], "5А");
  EXPECT_EQ(c["students"], nlohmann::json::parse(R"(["Иванов", "Петров", "Сидорова"])"));
  std::vector<std::string> subjects;
  for (const auto& s : c["subjects"]) subjects.push_back(s["subject"]);
  EXPECT_EQ(subjects, (std::vector<std::string>{"алгебра", "русский", "физика"}));
  const auto& algebra = c["subjects"][0]["sheets"];
  ASSERT_EQ(algebra.size(), 3u);
  EXPECT_EQ(algebra[0], nlohmann::json::parse(R"({"file": "Иванов.txt", "name": "Иванов",
      "grade_lines": ["5 4 н 3 4+"], "marks": [5, 4, 3], "others": ["н", "4+"]})"));
  EXPECT_EQ(algebra[1]["file"], "Орлов.txt");
  EXPECT_EQ(c["subjects"][1]["sheets"][0]["grade_lines"], nlohmann::json::array());
}

TEST(Backup, WaitsForEveryWritersLockAndLeavesThemAllOut) {
  TempTree t;
  make_small_class(t);
  // A writer in the middle of a save to a physics sheet.
  files::DataTree writer(t.root());
  auto held = std::make_unique<files::DirectoryLock>(writer, "5А/физика");
  TempTree out;
  const auto archive = out.host("snapshot.tar.gz");
  ToolRun run;
  std::thread backing_up([&] { run = run_tool(t.host(""), {"backup", archive.string()}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(archive)) << "taken while a save was under way";
  // The save completes, then the writer lets go.
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4 4 5 3"));
  held.reset();
  backing_up.join();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The archive holds the sheet as the save left it, and no lock file.
  const std::string listing = out.host("listing").string();
  ASSERT_EQ(std::system(("tar -tzf " + archive.string() + " > " + listing).c_str()), 0);
  EXPECT_EQ(out.raw("listing").find(".classbook"), std::string::npos) << out.raw("listing");
  const std::string sheet = out.host("sheet").string();
  ASSERT_EQ(
      std::system(("tar -xzOf " + archive.string() + " 5А/физика/Иванов.txt > " + sheet).c_str()),
      0);
  EXPECT_EQ(out.raw("sheet"), cp("Иванов\r\n 5 4 4 5 3"));
}

// Every directory's lock stays open until the archive is whole: a tree of more directories
// than the soft limit of open files is still archived, one beyond the hard limit refused.
TEST(Backup, HoldsALockInEveryDirectoryOfALargeTree) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 1024)
    GTEST_SKIP() << "the hard limit of open files is only " << limit.rlim_max;
  TempTree t;
  make_small_class(t);
  for (int i = 0; i < 150; ++i) t.dir("5А/предмет" + std::to_string(i));
  TempTree out;
  const auto under_limit = [&](const char* ulimit, const std::string& archive) {
    const std::string command = "bash -c 'ulimit " + std::string(ulimit) + " 100 && exec " +
                                TREE_PROGRAM + " --tree \"$0\" backup \"$1\"' '" +
                                t.host("").string() + "' '" + archive + "' 2>" +
                                out.host("err").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string archive = out.host("soft.tar.gz").string();
  ASSERT_EQ(under_limit("-Sn", archive), 0) << out.raw("err");
  ASSERT_EQ(std::system(("tar -tzf " + archive + " 5А/предмет149/ >/dev/null").c_str()), 0);

  const std::string refused = out.host("hard.tar.gz").string();
  EXPECT_EQ(under_limit("-n", refused), 1);
  EXPECT_NE(out.raw("err").find("ulimit -n"), std::string::npos) << out.raw("err");
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// A link that leads back up the tree is a directory already walked: the backup neither
// follows it for ever nor waits on the lock it holds itself.
TEST(Backup, ALinkBackUpTheTreeIsWalkedOnce) {
  TempTree t;
  make_small_class(t);
  std::filesystem::create_directory_symlink("..", t.host("5А/loop"));
  TempTree out;
  const std::string archive = out.host("loop.tar.gz").string();
  const std::string command = "timeout 30 " + std::string(TREE_PROGRAM) + " --tree '" +
                              t.host("").string() + "' backup '" + archive + "' 2>" +
                              out.host("err").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << out.raw("err");
  const std::string listing = out.host("listing").string();
  ASSERT_EQ(std::system(("tar -tzf " + archive + " > " + listing).c_str()), 0);
  EXPECT_NE(out.raw("listing").find("5А/физика/Иванов.txt"), std::string::npos);
  EXPECT_EQ(out.raw("listing").find("loop"), std::string::npos) << out.raw("listing");
}

TEST(Backup, AFailedWriteLeavesNoArchiveBehind) {
  TempTree t;
  make_small_class(t);
  // A sheet that gzip cannot shrink below the file-size limit the archive meets.
  std::string noise;
  for (unsigned x = 1; noise.size() < 64 * 1024;)
    noise += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  t.file("5А/физика/Петров.txt", noise);
  TempTree out;
  const std::string archive = out.host("full.tar.gz").string();
  const std::string command =
      "bash -c 'ulimit -f 16 && exec env LANGUAGE=ru LC_ALL=C.UTF-8 "
      "CLASSBOOK_LOCALEDIR=" CLASSBOOK_LOCALE_DIR " " +
      std::string(TREE_PROGRAM) + " --tree \"$0\" backup \"$1\"' '" + t.host("").string() + "' '" +
      archive + "' 2>" + out.host("err").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << out.raw("err");
  EXPECT_NE(out.raw("err").find("не удалось записать в архив"), std::string::npos)
      << out.raw("err");
  EXPECT_FALSE(std::filesystem::exists(archive));
  EXPECT_FALSE(std::filesystem::exists(archive + ".part"));
}

}  // namespace
}  // namespace classbook::testing
