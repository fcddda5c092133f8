// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// export read back as JSON, and backup taken under the writers' locks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "fixture.hpp"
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
  auto held = std::make_unique<files::DirectoryLock>(t.tree(), "5А/физика");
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

}  // namespace
}  // namespace classbook::testing
