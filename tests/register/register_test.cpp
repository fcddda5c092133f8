// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The register's data tree: where each record lives, how the readers gather records, and
// the writers that append them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "register/reading.hpp"
#include "register/register.hpp"
#include "stop_code.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

using files::TextFile;

// The code page 866 texts of the test, written as UTF-8.
std::string u(std::string_view cp866_text) {
  // Comparing in UTF-8 lets expected values stand as plain literals and keeps a failed comparison
  // readable.
  return cp866::to_utf8(cp866_text);
}

struct PathCase {
  std::string built;  // code page 866
  const char* path;   // UTF-8
};

class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, AreBuiltFromTheTypedNames) {
  EXPECT_EQ(u(GetParam().built), GetParam().path);
}

// Only the teacher directory is cut, to seven characters: "математика" and "математический" both
// give "математ", while "физ" is short enough to stay whole. Class paths keep the subject and the
// student as typed, so "Александров" is still eleven letters here; its cut to eight shows only in
// the name of the file on disk.
INSTANTIATE_TEST_SUITE_P(
    Register, Paths,
    ::testing::Values(
        PathCase{reg::teacher_list_path(cp("математика")), "Учителя\\математ\\учитель.txt"},
        PathCase{reg::teacher_list_path(cp("математический")), "Учителя\\математ\\учитель.txt"},
        PathCase{reg::teacher_list_path(cp("физ")), "Учителя\\физ\\учитель.txt"},
        PathCase{reg::class_list_path(cp("5А")), "5А\\ученик.txt"},
        PathCase{reg::subject_dir_path(cp("5А"), cp("физика")), "5А\\физика"},
        PathCase{reg::subject_sheet_path(cp("5А"), cp("физика"), cp("Александров")),
                 "5А\\физика\\Александров.txt"}));

// A data tree prepared as a school would: teacher subject directories and class directories
// with their empty lists.
class Tree : public ::testing::Test {
 protected:
  // Built anew for each test, so a test may change the tree freely. Class 5А has a directory for
  // физика but no sheet in it, and no directory for химия; the tests of missing records and of
  // stops rely on both.
  Tree() {
    t.dir("Учителя/математ");
    t.file("Учителя/математ/учитель.txt", "");
    t.dir("Учителя/физ");
    t.file("Учителя/физ/учитель.txt", "");
    t.dir("5А/физика");
    t.file("5А/ученик.txt", "");
  }
  // Takes a path in the program's form, with backslashes and in code page 866, not a host path.
  // The result is in code page 866 as well, so callers pass it through u() to compare it with a
  // literal.
  std::string gathered(std::string_view path) {
    TextFile f(files_tree(t.tree()));
    f.open_for_reading(path);
    return reg::gathered(reg::read_all_lines(f));
  }
  std::vector<std::string> all_lines(std::string_view path) {
    TextFile f(files_tree(t.tree()));
    f.open_for_reading(path);
    return reg::read_all_lines(f);
  }

  TempTree t;
};

// The first two subjects share their first seven letters, "математ", so both teachers land in one
// file, in the order of the calls. Each entry is the name and three blanks, with no line end,
// which keeps the whole list on one line.
TEST_F(Tree, SubjectsAgreeingInSevenCharactersShareOneTeacherList) {
  reg::append_teacher(t.tree(), cp("Петров"), cp("математика"));
  reg::append_teacher(t.tree(), cp("Сидоров"), cp("математический"));
  reg::append_teacher(t.tree(), cp("Кузнецов"), cp("физ"));
  EXPECT_EQ(t.raw("Учителя/математ/учитель.txt"), cp("Петров   Сидоров   "));
  EXPECT_EQ(t.raw("Учителя/физ/учитель.txt"), cp("Кузнецов   "));
  // The reader spells the top directory in small letters: the same list.
  EXPECT_EQ(u(gathered(reg::teacher_list_path(cp("математика")))), " Петров   Сидоров   ");
}

TEST_F(Tree, ALongTeacherListGathersToItsFirst254) {
  std::string list;
  while (list.size() < 300) list += cp("Петров   ");
  // An entry is 9 bytes in code page 866, so the loop stops at 34 entries, 306 bytes. Gathering
  // puts one blank in front and keeps 254 bytes, 255 in all. The cut takes no account of names: 28
  // entries fill 252 bytes and two letters of the next one follow.
  t.file("Учителя/математ/учитель.txt", list);
  const std::string text = gathered(reg::teacher_list_path(cp("математика")));
  EXPECT_EQ(text, " " + list.substr(0, 254));
}

TEST_F(Tree, TheSheetGathersItsSavesIntoOneText) {
  reg::create_sheet(t.tree(), cp("5А"), cp("физика"), cp("Иванов"));
  reg::append_grades(t.tree(), cp("5А"), cp("физика"), cp("Иванов"), "5 4");
  reg::append_grades(t.tree(), cp("5А"), cp("физика"), cp("Иванов"), "3");
  // The sheet starts with the name on a line of its own. Each save then adds a blank and the
  // grades without a line end, so "5 4" and "3" end up on one line.
  EXPECT_EQ(t.raw("5А/физика/Иванов.txt"), cp("Иванов\r\n 5 4 3"));
  // Gathering drops the line end and the blanks that lead a line, so the grades follow the name
  // directly; the single blank in front belongs to the gathered text, not to the file.
  EXPECT_EQ(u(gathered(reg::subject_sheet_path(cp("5А"), cp("физика"), cp("Иванов")))),
            " Иванов5 4 3");
}

// The cut to eight letters applies to the file's name, "Александ.txt", not to its contents: the
// first line keeps all eleven letters. Opening and appending by the full name must reach that same
// file, or a long name's grades could not be saved.
TEST_F(Tree, ALongNameIsCutToEightAndItsFullPathNamesTheSheet) {
  reg::create_sheet(t.tree(), cp("5А"), cp("физика"), cp("Александров"));
  EXPECT_EQ(t.raw("5А/физика/Александ.txt"), cp("Александров\r\n"));
  EXPECT_TRUE(
      reg::can_open(t.tree(), reg::subject_sheet_path(cp("5А"), cp("физика"), cp("Александров"))));
  reg::append_grades(t.tree(), cp("5А"), cp("физика"), cp("Александров"), "5");
  EXPECT_EQ(t.raw("5А/физика/Александ.txt"), cp("Александров\r\n 5"));
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::string gathered;            // UTF-8
  std::vector<std::string> lines;  // UTF-8
};

// One table checks both steps: the lines as read, and the text gathered from them.
class Readers : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Readers, GatherAndReadAllLines) {
  TempTree t;
  t.file("f.txt", GetParam().bytes);
  TextFile f(files_tree(t.tree()));
  f.open_for_reading("f.txt");
  EXPECT_EQ(u(reg::gathered(reg::read_all_lines(f))), GetParam().gathered);
  // The first read has used up the file, so it is opened again to start from the top.
  f.open_for_reading("f.txt");
  std::vector<std::string> lines;
  for (const auto& line : reg::read_all_lines(f)) lines.push_back(u(line));
  EXPECT_EQ(lines, GetParam().lines);
}

// A file without text still gives one empty line, never an empty vector, and gathers to a single
// blank. Byte 0x1a ends the text, so "Сидоров" after it is not read, and the "Петров" it cuts off
// still counts as a line. A bare line feed ends a line just as a carriage return and line feed do.
INSTANTIATE_TEST_SUITE_P(Register, Readers,
                         ::testing::Values(ReadCase{"empty_file", "", " ", {""}},
                                           ReadCase{"blank_lines_only", "\r\n\r\n", " ", {""}},
                                           ReadCase{"class_list",
                                                    cp("Иванов\r\nПетров\r\n"),
                                                    " ИвановПетров",
                                                    {"Иванов", "Петров"}},
                                           ReadCase{"empty_lines_and_leading_blanks_are_skipped",
                                                    cp("Иванов\r\n\r\n  Петров\r\n"),
                                                    " ИвановПетров",
                                                    {"Иванов", "Петров"}},
                                           ReadCase{"ctrl_z_inside",
                                                    cp("Иванов\r\nПетров\x1aСидоров\r\n"),
                                                    " ИвановПетров",
                                                    {"Иванов", "Петров"}},
                                           ReadCase{"lines_edited_on_linux",
                                                    cp("Иванов\nПетров\n"),
                                                    " ИвановПетров",
                                                    {"Иванов", "Петров"}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Readers, AClassOfMoreThan40IsReadWhole) {
  TempTree t;
  std::string list;
  for (int i = 1; i <= 45; ++i) list += "student" + std::to_string(i) + "\r\n";
  t.file("f.txt", list);
  TextFile f(files_tree(t.tree()));
  f.open_for_reading("f.txt");
  const auto lines = reg::read_all_lines(f);
  // ASSERT rather than EXPECT, because back() on the next line needs a vector that is not empty.
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines.back(), "student45");
}

// The record readers: the lines as the reading rules give them, or nothing for a record the
// tree does not hold; the views gather them into one text.
TEST_F(Tree, RecordsAreReadAsTheirLinesOrNotAtAll) {
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4 3"));
  t.file("Учителя/физ/учитель.txt", cp("Ершов   Кузнецова   "));
  using Lines = std::vector<std::string>;
  // The class is typed with a small letter and still finds the directory "5А".
  EXPECT_EQ(reg::read_class_list(t.tree(), cp("5а")), (Lines{cp("Иванов"), cp("Петров")}));
  EXPECT_EQ(reg::read_sheet(t.tree(), cp("5А"), cp("физика"), cp("Иванов")),
            (Lines{cp("Иванов"), cp("5 4 3")}));
  // Blanks that lead a line are skipped, but those at its end are kept, so the last teacher's
  // three blanks are still there.
  EXPECT_EQ(reg::read_teacher_list(t.tree(), cp("физ")), Lines{cp("Ершов   Кузнецова   ")});
  // A list that exists but is empty gives one empty line; nullopt, as in the checks below, is kept
  // for a record that is not there.
  EXPECT_EQ(reg::read_teacher_list(t.tree(), cp("математика")), Lines{""});
  EXPECT_EQ(u(reg::gathered(*reg::read_sheet(t.tree(), cp("5А"), cp("физика"), cp("Иванов")))),
            " Иванов5 4 3");

  EXPECT_EQ(reg::read_class_list(t.tree(), cp("7В")), std::nullopt);
  EXPECT_EQ(reg::read_sheet(t.tree(), cp("5А"), cp("физика"), cp("Петров")), std::nullopt);
  EXPECT_EQ(reg::read_sheet(t.tree(), cp("5А"), cp("химия"), cp("Иванов")), std::nullopt);
  EXPECT_EQ(reg::read_sheet(t.tree(), cp("5А"), cp(".."), cp("Иванов")), std::nullopt);
  EXPECT_EQ(reg::read_teacher_list(t.tree(), cp("история")), std::nullopt);
}

// The views' look-ups give what the readers gather, or what the tree lacks, as typed.
TEST_F(Tree, LookUpsGiveTheGatheredRecordOrWhatIsMissing) {
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4 3"));
  t.file("Учителя/физ/учитель.txt", cp("Ершов   Кузнецова   "));
  // A subject directory without its list, so that TeacherList can be told from TeacherDirectory,
  // which "история" gives.
  t.dir("Учителя/химия");
  using What = reg::Missing::What;
  // Flattens a look-up's result into a kind and "name|within" that one comparison can check; the
  // part after the bar is empty when no enclosing name is given. A record that was found becomes
  // Unreadable with "found", a pair that no check below expects, so it cannot pass for a missing
  // one. The parameter is auto because the look-ups return different variants.
  const auto missing = [](const auto& found) {
    const auto* m = std::get_if<reg::Missing>(&found);
    return m ? std::pair(m->what, u(m->name) + "|" + u(m->within))
             : std::pair(What::Unreadable, std::string("found"));
  };
  EXPECT_EQ(
      u(std::get<std::string>(reg::look_up_sheet(t.tree(), cp("5А"), cp("физика"), cp("Иванов")))),
      " Иванов5 4 3");
  EXPECT_EQ(std::get<std::vector<std::string>>(reg::look_up_class_list(t.tree(), cp("5а"))),
            (std::vector<std::string>{cp("Иванов"), cp("Петров")}));
  EXPECT_EQ(u(std::get<std::string>(reg::look_up_teachers(t.tree(), cp("физ")))),
            " Ершов   Кузнецова   ");

  EXPECT_EQ(missing(reg::look_up_teachers(t.tree(), cp("история"))),
            std::pair(What::TeacherDirectory, std::string("история|")));
  EXPECT_EQ(missing(reg::look_up_teachers(t.tree(), cp("химия"))),
            std::pair(What::TeacherList, std::string("химия|")));
  EXPECT_EQ(missing(reg::look_up_class_list(t.tree(), cp("7В"))),
            std::pair(What::ClassDirectory, std::string("7В|")));
  // The outermost missing part is reported: without the directory for химия the answer is the
  // subject within its class, not the student's sheet.
  EXPECT_EQ(missing(reg::look_up_sheet(t.tree(), cp("5А"), cp("химия"), cp("Иванов"))),
            std::pair(What::SubjectDirectory, std::string("химия|5А")));
  EXPECT_EQ(missing(reg::look_up_sheet(t.tree(), cp("5А"), cp("физика"), cp("Петров"))),
            std::pair(What::Sheet, std::string("Петров|физика")));
  // ".." names a directory that exists on the host, yet it is answered as a missing subject and so
  // cannot lead out of the class directory.
  EXPECT_EQ(missing(reg::look_up_sheet(t.tree(), cp("5А"), cp(".."), cp("Иванов"))),
            std::pair(What::SubjectDirectory, std::string("..|5А")));
  // Something in a record's place that is no file to read.
  t.dir("5А/физика/Петров.txt");
  // For something unreadable the name is the record's whole path, not the name as typed.
  EXPECT_EQ(missing(reg::look_up_sheet(t.tree(), cp("5А"), cp("физика"), cp("Петров"))),
            std::pair(What::Unreadable,
                      u(reg::subject_sheet_path(cp("5А"), cp("физика"), cp("Петров"))) + "|"));
}

// Files of absurd size are read only as far as a view needs, within the bound: a sheet of a
// gigabyte (sparse, so the test writes almost nothing) is shown when what it shows comes
// first, and refused when the bound comes first; a class list past the bound in bytes or
// lines is refused.
TEST_F(Tree, LookUpsReadAbsurdFilesOnlyWithinTheBound) {
  // Growing the file adds a tail that reads as NUL bytes, up to 1 << 30 bytes, 1073741824.
  const auto sparse = [&](const char* path, const std::string& start) {
    t.file(path, start);
    std::filesystem::resize_file(t.host(path), std::uintmax_t{1} << 30);
  };
  const std::string marks(300, '5');
  sparse("5А/физика/Иванов.txt", cp("Иванов\r\n ") + marks);
  const auto shown = reg::look_up_sheet(t.tree(), cp("5А"), cp("физика"), cp("Иванов"));
  // The gathered text holds at most 255 characters. The blank and the six letters of the name take
  // 7, which leaves 248 of the 300 marks. The text is full before the NUL tail begins, so the
  // file's size does not matter.
  EXPECT_EQ(std::get<std::string>(shown), " " + cp("Иванов") + marks.substr(0, 255 - 7));
  // NUL bytes are blanks between lines, but characters within one.
  sparse("5А/физика/Петров.txt", cp("Петров\r\n 5\r\n"));
  // Here the line after the name is closed, so the NUL bytes count as blanks before a next line
  // that never comes. The text stays at 8 characters, far from full, and the reader goes on until
  // it meets the bound.
  const auto refused = reg::look_up_sheet(t.tree(), cp("5А"), cp("физика"), cp("Петров"));
  EXPECT_EQ(std::get<reg::Missing>(refused).what, reg::Missing::What::SheetTooLarge);
  sparse("Учителя/физ/учитель.txt", cp("Ершов   \r\n"));
  EXPECT_EQ(std::get<reg::Missing>(reg::look_up_teachers(t.tree(), cp("физ"))).what,
            reg::Missing::What::TeacherListTooLarge);
  // A class list is not cut to 255 characters but needs all its lines, so it cannot stop early.
  // Too many bytes and too many lines give the same answer, ClassListTooLong.
  sparse("5А/ученик.txt", cp("Иванов\r\n"));
  EXPECT_EQ(std::get<reg::Missing>(reg::look_up_class_list(t.tree(), cp("5А"))).what,
            reg::Missing::What::ClassListTooLong);

  std::string list;
  // The limit is inclusive: exactly kMostListed lines are returned whole, and a single line more
  // turns the answer into a refusal rather than a shortened list.
  for (std::size_t i = 1; i <= reg::kMostListed; ++i) list += "s" + std::to_string(i) + "\r\n";
  t.file("5А/ученик.txt", list);
  const auto whole = reg::look_up_class_list(t.tree(), cp("5А"));
  ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(whole));
  EXPECT_EQ(std::get<std::vector<std::string>>(whole).size(), reg::kMostListed);
  t.file("5А/ученик.txt", list + "one more\r\n");
  EXPECT_EQ(std::get<reg::Missing>(reg::look_up_class_list(t.tree(), cp("5А"))).what,
            reg::Missing::What::ClassListTooLong);
}

TEST_F(Tree, RegisteringAgainKeepsTheSheetAndItsDirectory) {
  reg::ensure_subject_dir(t.tree(), cp("5А"), cp("химия"));
  reg::create_sheet(t.tree(), cp("5А"), cp("химия"), cp("Иванов"));
  reg::append_grades(t.tree(), cp("5А"), cp("химия"), cp("Иванов"), "5");
  // The second registration spells class, subject and student in other letter cases. It must find
  // what is there and leave it: a sheet written afresh would lose the grade 5 and carry "иванов"
  // as its first line.
  reg::ensure_subject_dir(t.tree(), cp("5а"), cp("ХИМИЯ"));
  reg::create_sheet(t.tree(), cp("5а"), cp("ХИМИЯ"), cp("иванов"));
  EXPECT_EQ(t.raw("5А/химия/Иванов.txt"), cp("Иванов\r\n 5"));
  // No second directory or sheet in the other spelling: the names on disk, as listed (a host
  // that ignores letter case would find the other spellings too).
  const std::vector<std::string> names = t.listing();
  for (const char* other : {"5а", "5А/ХИМИЯ", "5А/химия/иванов.txt"})
    EXPECT_EQ(std::count(names.begin(), names.end(), other), 0) << other;
}

TEST_F(Tree, ARegistrationMakesOneSubjectDirectoryForTwoSpellingsOfIt) {
  // The class directory is looked at under its lock once for all the subjects: a directory
  // the registration makes for the first spelling is found by the second.
  ASSERT_FALSE(reg::enrol_student(t.tree(), cp("5А"), cp("Иванов"),
                                  {cp("химия"), cp("ХИМИЯ"), cp("биология")}));
  const std::vector<std::string> names = t.listing();
  EXPECT_EQ(std::count(names.begin(), names.end(), "5А/ХИМИЯ"), 0);
  EXPECT_EQ(t.raw("5А/химия/Иванов.txt"), cp("Иванов\r\n"));
  EXPECT_EQ(t.raw("5А/биология/Иванов.txt"), cp("Иванов\r\n"));
  // Three subjects were given, but the class list gains the name once.
  EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Иванов\r\n"));
}

TEST_F(Tree, AStudentIsListedOnce) {
  reg::append_student(t.tree(), cp("5А"), cp("Иванов"));
  // The small letter leads to the same list, so "Петров" is added between the two calls for
  // "Иванов", and the second of those adds nothing.
  reg::append_student(t.tree(), cp("5а"), cp("Петров"));
  reg::append_student(t.tree(), cp("5А"), cp("Иванов"));
  EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Иванов\r\nПетров\r\n"));
}

// The check for a student already listed must compare whole lines: "Иванов" is contained in
// "Иванова", and a search for the text alone would leave the new student out.
TEST_F(Tree, AStudentWhoseNameStartsAnotherIsStillListed) {
  t.file("5А/ученик.txt", cp("Иванова\r\n"));
  reg::append_student(t.tree(), cp("5А"), cp("Иванов"));
  EXPECT_EQ(t.raw("5А/ученик.txt"), cp("Иванова\r\nИванов\r\n"));
}

TEST_F(Tree, TheUpperAndLowerTopDirectoryAreOne) {
  EXPECT_TRUE(reg::dir_exists(t.tree(), cp("Учителя")));
  EXPECT_TRUE(reg::dir_exists(t.tree(), cp("учителя")));
  EXPECT_TRUE(reg::can_open(t.tree(), reg::teacher_list_path(cp("физ"))));
  EXPECT_TRUE(reg::can_open(t.tree(), cp("учителя\\физ\\учитель.txt")));
}

// Probing must not change the tree. The listing would show a file or directory made by a probe,
// and the bytes are compared as well because an open that emptied the sheet would leave the names
// as they were.
TEST_F(Tree, Probes) {
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5"));
  const auto before = t.listing();
  EXPECT_TRUE(reg::dir_exists(t.tree(), reg::subject_dir_path(cp("5А"), cp("ФИЗИКА"))));
  EXPECT_FALSE(reg::dir_exists(t.tree(), reg::subject_dir_path(cp("5А"), cp("химия"))));
  EXPECT_FALSE(reg::can_open(t.tree(), cp("5А\\физика\\Петров.txt")));
  EXPECT_TRUE(reg::can_open(t.tree(), cp("5А\\физика\\Иванов.txt")));
  EXPECT_EQ(t.listing(), before);
  EXPECT_EQ(t.raw("5А/физика/Иванов.txt"), cp("Иванов\r\n 5"));
}

// The code tells what was missing: 3 for a directory on the way to the file, 2 for the file itself
// in a directory that exists.
struct StopCase {
  const char* what;
  std::function<void(reg::DataTree&)> write;
  int code;
};

// Tree already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class WriterStops : public Tree, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WriterStops, CreateNothing) {
  t.dir("6Б");  // a class without its list
  // Taken after the directory for 6Б is made, so only what the writer does can change the listing.
  // A stopped writer must leave neither the missing file nor the missing directory behind.
  const auto before = t.listing();
  EXPECT_EQ(stop_code([&] { GetParam().write(t.tree()); }), GetParam().code);
  EXPECT_EQ(t.listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Register, WriterStops,
    ::testing::Values(
        StopCase{"teacher_of_a_missing_subject_dir",
                 [](auto& tree) { reg::append_teacher(tree, cp("Петров"), cp("химия")); }, 3},
        StopCase{"student_of_a_missing_class",
                 [](auto& tree) { reg::append_student(tree, cp("7В"), cp("Иванов")); }, 3},
        StopCase{"student_of_a_class_without_its_list",
                 [](auto& tree) { reg::append_student(tree, cp("6Б"), cp("Иванов")); }, 2},
        StopCase{"sheet_in_a_missing_subject_dir",
                 [](auto& tree) { reg::create_sheet(tree, cp("5А"), cp("химия"), cp("Иванов")); },
                 3},
        StopCase{
            "grades_to_a_missing_sheet",
            [](auto& tree) { reg::append_grades(tree, cp("5А"), cp("физика"), cp("Иванов"), "5"); },
            2},
        StopCase{
            "grades_in_a_missing_subject_dir",
            [](auto& tree) { reg::append_grades(tree, cp("5А"), cp("химия"), cp("Иванов"), "5"); },
            3}),
    [](const auto& info) { return std::string(info.param.what); });

// Stands apart from the table because the list that the fixture made has to be removed first. The
// directory stays, hence 2 and not 3, and the append must not make the list anew.
TEST_F(Tree, AMissingTeacherListStopsWith2) {
  std::filesystem::remove(t.host("Учителя/физ/учитель.txt"));
  EXPECT_EQ(stop_code([&] { reg::append_teacher(t.tree(), cp("Петров"), cp("физ")); }), 2);
  EXPECT_FALSE(t.exists("Учителя/физ/учитель.txt"));
}

TEST_F(Tree, AStopNamesTheCallersPlace) {
  // The 2 is the distance from this line to the append_student call, so the lines between them
  // must not grow or shrink. The stop must carry the place of that call in the test, not a place
  // inside the register's own code.
  const int line = __LINE__ + 2;
  try {
    reg::append_student(t.tree(), cp("7В"), cp("Иванов"));
    FAIL() << "no stop";
  } catch (const runtime::Stop& stop) {
    EXPECT_EQ(stop.where, "tests/register/register_test.cpp:" + std::to_string(line));
  }
}

}  // namespace
}  // namespace classbook::testing
