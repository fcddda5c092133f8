// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// import against classbook itself: the same students registered through scripted sessions
// of classbook leave the same files, byte for byte.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "immutable.hpp"
#include "roads.hpp"
#include "tool.hpp"

namespace classbook::testing {
namespace {

// Builds one class twice, by scripted sessions in a Session and by the import command on a
// TempTree, then compares the two listings and the raw bytes of each regular file. Both start from
// the two prepare() overloads, which have to describe the same tree. The tests after that run the
// tool alone on a TempTree: they take the listing before the run and compare it afterwards, to
// show that a dry run or a refusal leaves nothing behind.
struct Registration {
  std::string student;
  std::vector<std::string> subjects;
};

// What both trees hold before: a student with grades already, whose sheet registering him
// again must keep.
void prepare(Session& s) {
  // Given as plain text, where the TempTree overload passes its text through cp(). The two must
  // end as the same bytes, so a change here needs the same change there.
  s.file("5А/ученик.txt", "Петров\r\n");
  s.file("5А/физика/Петров.txt", "Петров\r\n 5 4");
}
void prepare(TempTree& t) {
  t.dir("5А/физика");
  t.file("5А/ученик.txt", cp("Петров\r\n"));
  t.file("5А/физика/Петров.txt", cp("Петров\r\n 5 4"));
}

// Names longer than 8 characters, a subject cut to 8, one student spelled in two
// letter cases, a student registered again with a new subject, one with no subject at all.
const std::vector<Registration> kClass = {
    {"Иванов", {"физика", "математика"}},
    {"Александров", {"физика"}},
    {"александров", {"история"}},
    {"Петров", {"физика", "история"}},
    {"Сидорова", {}},
};

struct FileCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // and underscores.
  const char* name;
  std::string bytes;  // the import file
  std::vector<std::string> extra_args;
  // A case that varies only the file's format leaves this out and is held to kClass; one whose
  // options change the subjects must spell out its own registrations.
  std::vector<Registration> in_classbook = kClass;
};

class ImportLikeClassbook : public ::testing::TestWithParam<FileCase> {};

TEST_P(ImportLikeClassbook, LeavesTheSameFilesAsRegisteringInClassbook) {
  Session by_hand;
  prepare(by_hand);
  for (const Registration& r : GetParam().in_classbook) {
    // Each registration is a separate script in the same session, so the session must still be
    // running after it for the next one to be typed.
    by_hand.run(add_student("5А", r.student, r.subjects));
    ASSERT_FALSE(by_hand.ended()) << by_hand.stop_message();
  }

  TempTree t;
  prepare(t);
  std::vector<std::string> args = {"import", "5А", t.host("class.txt").string()};
  args.insert(args.end(), GetParam().extra_args.begin(), GetParam().extra_args.end());
  // Written without cp(), because each case chooses its own encoding.
  t.file("class.txt", GetParam().bytes);
  const ToolRun run = run_tool(t.host(""), args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The import file lies inside the tree, so left there it would show up as a difference in the
  // listings.
  std::filesystem::remove(t.host("class.txt"));
  // The companion's journal of the import is no file of the register's.
  std::filesystem::remove(t.host(".classbook.journal"));

  // An ASSERT, so that the loop below opens only paths that both trees have.
  ASSERT_EQ(t.listing(), by_hand.listing());
  for (const std::string& path : t.listing()) {
    if (std::filesystem::is_regular_file(t.host(path))) {
      EXPECT_EQ(t.raw(path), by_hand.raw(path)) << path;
    }
  }
}

// The first two files spell kClass differently: quotes, an empty line and CRLF in one, tabs and
// plain newlines in the other. In the third, --subjects adds физика to each row's own subjects, so
// "Иванов,математика" means математика and физика, and "Александров" alone means физика.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportLikeClassbook,
    ::testing::Values(
        FileCase{"Utf8CsvWithByteOrderMark",
                 "\xEF\xBB\xBFИванов;физика;математика\r\nАлександров;физика\r\n"
                 "\"александров\";история\r\nПетров;физика;история\r\n\r\nСидорова\r\n",
                 {}},
        FileCase{"CodePage866Tabs",
                 cp("Иванов\tфизика\tматематика\nАлександров\tфизика\nалександров\tистория\n"
                    "Петров\tфизика\tистория\nСидорова\n"),
                 {}},
        FileCase{"CommasAndSubjectsOption",
                 "Иванов,математика\nАлександров\nалександров,история\nПетров,история\n",
                 {"--subjects", "физика"},
                 {{"Иванов", {"математика", "физика"}},
                  {"Александров", {"физика"}},
                  {"александров", {"история", "физика"}},
                  {"Петров", {"история", "физика"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Import, DryRunListsWhatWouldBeMadeAndWritesNothing) {
  TempTree t;
  prepare(t);
  t.file("class.txt", "Иванов;физика;математика\nПетров;физика;история\n");
  const auto before = t.listing();
  const ToolRun run = run_tool(t.host(""), {"import", "5А", "class.txt", "--dry-run"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(t.listing(), before);
  // Only what is missing is listed. The folder физика exists, so Иванов needs just a sheet there,
  // while математика is cut to the 8 letters математи. Петров is in the class list and has his
  // физика sheet, so only история is new for him, yet the count of students is still 2.
  EXPECT_EQ(run.out,
            "Будет сделано (проба, ничего не записано):\n"
            "  каталог 5А/математи\n"
            "  лист    5А/физика/Иванов.txt\n"
            "  лист    5А/математи/Иванов.txt\n"
            "  строка  «Иванов» в списке класса\n"
            "  каталог 5А/история\n"
            "  лист    5А/история/Петров.txt\n"
            "Учеников в файле: 2.\n");
}

// Two students with one sheet, both in the file or one already listed, are refused before
// anything is written; the same student spelled in another letter case is one student.
TEST(Import, RefusesTwoStudentsSharingOneSheet) {
  struct Case {
    const char* listed;
    const char* file;
    const char* told;
  };
  // Александров and Александра both begin with the 8 letters Александ. In the second case a good
  // row for Иванов comes first, which shows that the whole file is examined before the first
  // write.
  const Case cases[] = {
      {"", "Александров;химия\nАлександра;химия\n",
       "class.txt:2: «Александра» и «Александров» совпадают в первых 8 буквах"},
      {"Александров\r\n", "Иванов;химия\nАлександра;химия\n",
       "class.txt:2: «Александра» и «Александров» совпадают в первых 8 буквах"},
  };
  for (const Case& c : cases) {
    for (const bool dry : {true, false}) {
      TempTree t;
      prepare(t);
      // Replaces the list from prepare(); with an empty `listed` it comes out the same.
      t.file("5А/ученик.txt", cp(std::string("Петров\r\n") + c.listed));
      t.file("class.txt", c.file);
      const auto before = t.listing();
      // The listing holds paths only, so a line added to the class list would show up nowhere but
      // in its bytes.
      const std::string list_before = t.raw("5А/ученик.txt");
      std::vector<std::string> args = {"import", "5А", "class.txt"};
      if (dry) args.push_back("--dry-run");
      const ToolRun run = run_tool(t.host(""), args);
      EXPECT_EQ(run.exit_code, 1) << c.file;
      EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
      EXPECT_EQ(t.listing(), before);
      EXPECT_EQ(t.raw("5А/ученик.txt"), list_before);
    }
  }
  TempTree t;
  prepare(t);
  t.file("class.txt", "Дупла;химия\nдупла;химия\n");
  const ToolRun run = run_tool(t.host(""), {"import", "5А", "class.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The spelling of the first row is kept, and the second row adds neither a line nor a second
  // sheet.
  EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Петров\r\nДупла\r\n"));
  EXPECT_EQ(t.raw("5А/химия/Дупла.txt"), cp("Дупла\r\n"));
}

TEST(Import, AFailedWriteSaysHowFarItGot) {
  TempTree t;
  prepare(t);
  t.dir("6Б");
  t.file("6Б/ученик.txt", "");
  // Declared after the tree and so destroyed before it, while the file is still there.
  Immutable read_only(t.host("6Б/ученик.txt"));
  if (!read_only.ok()) GTEST_SKIP() << "the file system can't make a file immutable here";
  t.file("class.txt", "Иванов;физика\nПетров;физика\n");
  const ToolRun run = run_tool(t.host(""), {"import", "6Б", "class.txt"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Сделано до него:\n  ничего\n");
  EXPECT_NE(run.err.find("class.txt:1: «Иванов» записан не до конца (Runtime error 005"),
            std::string::npos)
      << run.err;
}

TEST(Import, RefusesBeforeWritingAnything) {
  struct {
    const char* file;
    const char* class_name;
    const char* message;
  } cases[] = {
      {"Иванов;физика\n", "6Б", "нет списка класса 6Б/ученик.txt"},
      {"Иванов;физика\n", "7В", "нет каталога класса «7В»"},
      {"Иванов;физика\nОрлов;хи*мия\n", "5А", "class.txt:2: «хи*мия» не может быть"},
      {"Иванов;1\n", "5А", "«1» не может быть названием предмета"},
      {"Иванов;физика\nОрлов €\n", "5А", "class.txt:2: символы, которых нет"},
  };
  // 6Б gets a folder but no class list, and 7В gets neither, which is why the two have different
  // messages. The rows with хи*мия and € stand second, so the good row before them must leave no
  // trace either. The € is refused because code page 866 has no such character.
  for (const auto& c : cases) {
    TempTree t;
    prepare(t);
    t.dir("6Б");
    t.file("class.txt", c.file);
    const auto before = t.listing();
    const ToolRun run = run_tool(t.host(""), {"import", c.class_name, "class.txt"});
    EXPECT_EQ(run.exit_code, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(t.listing(), before) << c.file;
    EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Петров\r\n"));
  }
}

}  // namespace
}  // namespace classbook::testing
