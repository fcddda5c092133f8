// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// edit with EDITOR set to a script: a change, no change, a character code page 866 lacks, the
// sheet changed meanwhile, the editor failing; the class and teacher lists; the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fixture.hpp"
#include "immutable.hpp"
#include "platform/files/files.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

class Edit : public ::testing::Test {
 protected:
  void SetUp() override {
    make_small_class(t);
    t.dir("tools");
  }

  // An editor: a shell script given the file to edit as $1.
  std::string editor(const std::string& name, const std::string& body) {
    const auto path = t.host("tools/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }

  ToolRun edit(const std::vector<std::string>& args, const std::string& editor_path) {
    std::vector<std::string> all = {"edit"};
    all.insert(all.end(), args.begin(), args.end());
    return run_tool(
        t.host(""), all,
        {{"VISUAL", ""}, {"EDITOR", editor_path}, {"TMPDIR", t.host("tools").string()}});
  }

  // The edit file a refusal kept, named at the end of its message.
  std::string kept_file(const ToolRun& run) {
    const std::size_t at = run.err.rfind(' ');
    std::string name = run.err.substr(at + 1);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  // The edit files left in the temporary directory.
  std::vector<std::string> edit_files() {
    std::vector<std::string> out;
    for (const auto& p : t.listing())
      if (p.starts_with("tools/classbook-edit-")) out.push_back(p);
    return out;
  }

  std::vector<std::string> temporaries() {
    std::vector<std::string> out;
    for (const auto& p : t.listing())
      if (p.find(".classbook-") != std::string::npos) out.push_back(p);
    return out;
  }

  TempTree t;
  const std::string sheet = "5А/алгебра/Иванов.txt";
};

TEST_F(Edit, ChangeIsWrittenBackAsCodePage866WithCrLf) {
  // The editor sees UTF-8 and LF; it ends the text with a line end as editors do.
  const std::string seen = t.host("tools/seen").string();
  const ToolRun run =
      edit({"5А", "алгебра", "Иванов"},
           editor("e", "cp \"$1\" " + seen + "\nprintf 'Иванов\\n 5 4 5 3 4\\n' > \"$1\""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Записано: 5А/алгебра/Иванов.txt\n");
  EXPECT_EQ(t.raw("tools/seen"), "Иванов\n 5 4 н 3 4+");
  // The grade line keeps no line end, so that the next save continues it.
  EXPECT_EQ(t.raw(sheet), cp("Иванов\r\n 5 4 5 3 4"));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_TRUE(t.exists("5А/алгебра/.classbook.lock"));
  EXPECT_EQ(edit_files(), std::vector<std::string>{}) << "the edit file is gone";
}

TEST_F(Edit, SheetOfOnlyItsNameLineKeepsThatLinesEnd) {
  const ToolRun run = edit({"5А", "русский", "Иванов"}, editor("e", "printf 'Иванов' > \"$1\""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw("5А/русский/Иванов.txt"), cp("Иванов\r\n"));
}

TEST_F(Edit, ClassListAndTeacherListGetTheEndsTheirRecordsNeed) {
  ToolRun run =
      edit({"--class-list", "5А"}, editor("c", "printf 'Иванов\\nПетров\\nОрлов' > \"$1\""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Иванов\r\nПетров\r\nОрлов\r\n"));
  run = edit({"--teachers", "физика"}, editor("u", "printf 'Петров   Орлова   \\n' > \"$1\""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw("Учителя/физика/учитель.txt"), cp("Петров   Орлова   "));
}

TEST_F(Edit, TextComesBackInTheRecordsForm) {
  struct {
    std::vector<std::string> args;
    std::string before;  // the file, UTF-8
    std::string script;  // the editor's work on "$1"
    std::string after;   // the file, UTF-8
  } cases[] = {
      // Grades put on several lines join the one grade line, not run together in the view.
      {{"5А", "алгебра", "Иванов"},
       "Иванов\r\n 5 4",
       "printf 'Иванов\\n 5 4\\n3\\n\\n 2 \\n' > \"$1\"",
       "Иванов\r\n 5 4 3 2"},
      // A class list keeps no empty line and ends its last one.
      {{"--class-list", "5А"},
       "Иванов\r\n",
       "printf 'Иванов\\n\\nПетров\\n\\n' > \"$1\"",
       "Иванов\r\nПетров\r\n"},
  };
  for (const auto& c : cases) {
    const std::string path = c.args[0] == "--class-list" ? "5А/ученик.txt" : sheet;
    t.file(path, cp(c.before));
    const ToolRun run = edit(c.args, editor("e", c.script));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(t.raw(path), cp(c.after)) << c.script;
  }
}

TEST_F(Edit, NoChangeWritesNothing) {
  const std::string unchanged = editor("e", "true");
  const auto before = t.listing();
  const ToolRun run = edit({"5А", "алгебра", "Иванов"}, unchanged);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Без изменений: 5А/алгебра/Иванов.txt\n");
  EXPECT_EQ(t.listing(), before);
}

TEST_F(Edit, RefusalsLeaveTheSheetAndKeepTheEdit) {
  struct {
    const char* name;
    std::string script;
    const char* message;
    std::string sheet_after;  // UTF-8
  } cases[] = {
      {"LackingCharacter", "printf 'Иванов\\n 5 € 4\\n' > \"$1\"",
       "знаки, которых нет в кодовой странице 866", "Иванов\r\n 5 4 н 3 4+"},
      {"ChangedMeanwhile",
       // A save lands while the editor is open.
       "printf ' 2' | iconv -t CP866 >> '" + t.host(sheet).string() +
           "'\nprintf 'Иванов\\n 5\\n' > \"$1\"",
       "изменился, пока шла правка", "Иванов\r\n 5 4 н 3 4+ 2"},
      {"EditorFails", "printf 'Иванов\\n 5\\n' > \"$1\"; exit 3", "редактор завершился с ошибкой",
       "Иванов\r\n 5 4 н 3 4+"},
      // Slips of an editor or a hand that would cost the sheet or put control bytes in it.
      {"Emptied", ": > \"$1\"", "правка пуста", "Иванов\r\n 5 4 н 3 4+"},
      {"OnlyBlankLines", "printf '\\n  \\n' > \"$1\"", "правка пуста", "Иванов\r\n 5 4 н 3 4+"},
      {"NameLineGone", "printf ' 5 4 н 3\\n' > \"$1\"", "первая строка листа должна быть именем",
       "Иванов\r\n 5 4 н 3 4+"},
      {"AnotherName", "printf 'Петров\\n 5\\n' > \"$1\"", "первая строка листа должна быть именем",
       "Иванов\r\n 5 4 н 3 4+"},
      {"Escape", "printf 'Иванов\\n 5 \\033[31m4\\n' > \"$1\"", "в строке 2 управляющий знак 0x1B",
       "Иванов\r\n 5 4 н 3 4+"},
      {"Nul", "printf 'Иванов\\n 5\\000 4\\n' > \"$1\"", "управляющий знак 0x00",
       "Иванов\r\n 5 4 н 3 4+"},
      {"Tab", "printf 'Иванов\\n\\t5\\n' > \"$1\"", "управляющий знак 0x09",
       "Иванов\r\n 5 4 н 3 4+"},
  };
  for (const auto& c : cases) {
    t.file(sheet, cp("Иванов\r\n 5 4 н 3 4+"));
    const ToolRun run = edit({"5А", "алгебра", "Иванов"}, editor(c.name, c.script));
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(t.raw(sheet), cp(c.sheet_after)) << c.name;
    const std::string kept = kept_file(run);
    EXPECT_TRUE(kept.starts_with(t.host("tools/classbook-edit-").string())) << run.err;
    EXPECT_TRUE(std::filesystem::exists(kept)) << c.name << ": the edit is kept in " << kept;
    EXPECT_EQ(temporaries(), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(Edit, AnEditorThatDeletesItsFileLeavesTheSheet) {
  const std::string before = t.raw(sheet);
  const ToolRun run = edit({"5А", "алгебра", "Иванов"}, editor("e", "rm \"$1\""));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("редактор удалил файл правки"), std::string::npos) << run.err;
  EXPECT_EQ(t.raw(sheet), before);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The register cuts a sheet's path at 79 characters: a long name's sheet has no ".txt", and
// edit finds the same file the register writes.
TEST_F(Edit, FindsTheSheetOfALongNameAsTheRegisterDoes) {
  const std::string name(126, 'x');
  t.file("5А/алгебра/xxxxxxxx", cp(name + "\r\n 5"));
  const ToolRun run =
      edit({"5А", "алгебра", name}, editor("e", "printf '" + name + "\\n 5 4\\n' > \"$1\""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw("5А/алгебра/xxxxxxxx"), cp(name + "\r\n 5 4"));
}

TEST_F(Edit, AFileThatCannotBeWrittenKeepsItsBytesAndTheEdit) {
  const std::string before = t.raw(sheet);
  Immutable read_only(t.host(sheet));
  if (!read_only.ok()) GTEST_SKIP() << "the file system can't make a file immutable here";
  const ToolRun run =
      edit({"5А", "алгебра", "Иванов"}, editor("e", "printf 'Иванов\\n 2\\n' > \"$1\""));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Runtime error 005"), std::string::npos) << run.err;
  EXPECT_EQ(t.raw(sheet), before);
  EXPECT_TRUE(std::filesystem::exists(kept_file(run))) << run.err;
}

TEST_F(Edit, VisualComesBeforeEditor) {
  const ToolRun run = run_tool(t.host(""), {"edit", "5А", "алгебра", "Иванов"},
                               {{"VISUAL", editor("v", "printf 'Иванов\\n 2\\n' > \"$1\"")},
                                {"EDITOR", "false"},
                                {"TMPDIR", t.host("tools").string()}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw(sheet), cp("Иванов\r\n 2"));
}

TEST_F(Edit, WaitsForTheWritersLock) {
  // A writer holds the subject directory's lock, as classbook does around a save: the
  // files door's own writers' lock.
  files::DataTree writer(t.root());
  auto held = std::make_unique<files::DirectoryLock>(writer, "5А/алгебра");
  const std::string done = t.host("tools/edited").string();
  ToolRun run;
  std::thread editing([&] {
    run = edit({"5А", "алгебра", "Иванов"},
               editor("e", "printf 'Иванов\\n 3\\n' > \"$1\"; touch " + done));
  });
  while (!std::filesystem::exists(done)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(t.raw(sheet), cp("Иванов\r\n 5 4 н 3 4+")) << "written while the lock was held";
  held.reset();
  editing.join();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.raw(sheet), cp("Иванов\r\n 3"));
}

TEST_F(Edit, MissingSheetAndUsageErrors) {
  EXPECT_EQ(edit({"5А", "алгебра", "Кузнецов"}, "true").exit_code, 1);
  EXPECT_EQ(edit({"5А", "алгебра"}, "true").exit_code, 2);
  EXPECT_EQ(edit({"--class-list", "--teachers", "5А"}, "true").exit_code, 2);
}

}  // namespace
}  // namespace classbook::testing
