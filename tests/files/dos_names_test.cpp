// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// DOS names on the host: 8.3 names, letter case ignored, UTF-8 host names, the exact name
// preferred, and no path that leaves the data tree.
#include <gtest/gtest.h>

#include <string>

#include "file_tree.hpp"
#include "platform/files/dos_names.hpp"

namespace classbook::testing {
namespace {

using files::Lookup;
using files::TextFile;

// Each row gives one path component as typed and the name expected from it, so a new rule for
// names is tested by adding a row here and nothing else.
struct NameCase {
  const char* typed;  // UTF-8
  const char* dos;    // UTF-8; nullptr when the component names nothing
};

class DosName : public ::testing::TestWithParam<NameCase> {};

// The typed text goes to dos_name through cp, and the result comes back through cp866::to_utf8, so
// both sides of the comparison are readable UTF-8.
TEST_P(DosName, KeepsEightAndThreeCharacters) {
  const auto name = files::dos_name(cp(GetParam().typed));
  if (GetParam().dos == nullptr) {
    // The streamed text is evaluated only when the expectation fails, that is when name does hold
    // a value, so dereferencing it there is valid.
    EXPECT_FALSE(name.has_value()) << cp866::to_utf8(*name);
  } else {
    // ASSERT rather than EXPECT: it leaves the test on an empty result, before the next line
    // dereferences it.
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(cp866::to_utf8(*name), GetParam().dos);
  }
}

// The stem is cut to eight characters and the extension to three, and then trailing spaces go:
// "Иванов  Петр" is cut to "Иванов" and two spaces, which leaves "Иванов", while "Иван Петров"
// keeps its inner space as "Иван Пет". A leading space stays. An empty stem or a refused character
// makes the whole component name nothing. The control-character literal is split in two because
// "\x01b" would be read as one hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Files, DosName,
    ::testing::Values(NameCase{"ученик.txt", "ученик.txt"},
                      NameCase{"Александров.txt", "Александ.txt"},
                      NameCase{"математический", "математи"},
                      NameCase{"abcdefghij.text", "abcdefgh.tex"}, NameCase{"5А", "5А"},
                      NameCase{"abc   ", "abc"}, NameCase{"abc.", "abc"}, NameCase{"abc. ", "abc"},
                      NameCase{"Иван Петров", "Иван Пет"}, NameCase{"Иванов  Петр", "Иванов"},
                      NameCase{"Иванов .txt", "Иванов.txt"}, NameCase{" a", " a"},
                      NameCase{"", nullptr}, NameCase{"   ", nullptr}, NameCase{".", nullptr},
                      NameCase{"..", nullptr}, NameCase{".txt", nullptr}, NameCase{"C:", nullptr},
                      NameCase{"a:b", nullptr}, NameCase{"a*", nullptr}, NameCase{"a?", nullptr},
                      NameCase{"a\"b", nullptr}, NameCase{"a+b", nullptr}, NameCase{"a,b", nullptr},
                      NameCase{"a;b", nullptr}, NameCase{"a<b", nullptr}, NameCase{"a=b", nullptr},
                      NameCase{"a>b", nullptr}, NameCase{"a[b", nullptr}, NameCase{"a]b", nullptr},
                      NameCase{"a|b", nullptr}, NameCase{"a\tb", nullptr},
                      NameCase{"a\x01"
                               "b",
                               nullptr}));

// The expected answer is stored with each pair because the table mixes names that match with names
// that only look alike.
struct SameCase {
  const char* a;
  const char* b;
  bool same;
};

class SameDosName : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameDosName, IgnoresLatinAndCyrillicCase) {
  EXPECT_EQ(files::same_dos_name(cp(GetParam().a), cp(GetParam().b)), GetParam().same);
}

// The alphabet is split after П because code page 866 does the same: lower-case а to п lie 0x20
// above their capitals, but р to я lie 0x50 above. Ё, Є, Ї and Ў are a third group, each one code
// below its small letter. Е and Ё remain different letters.
INSTANTIATE_TEST_SUITE_P(
    Files, SameDosName,
    ::testing::Values(SameCase{"Учителя", "учителя", true},
                      SameCase{"УЧЕНИК.TXT", "ученик.txt", true},
                      SameCase{"АБВГДЕЖЗИЙКЛМНОП", "абвгдежзийклмноп", true},
                      SameCase{"РСТУФХЦЧШЩЪЫЬЭЮЯ", "рстуфхцчшщъыьэюя", true},
                      SameCase{"ЁЄЇЎ", "ёєїў", true}, SameCase{"Ab", "aB", true},
                      SameCase{"А", "A", false},  // Cyrillic and Latin look alike only
                      SameCase{"abc", "abcd", false}, SameCase{"Е", "Ё", false}));

// The host name is a std::string so that rows can build long names, such as 1500 letters, in
// place.
struct HostNameCase {
  std::string host;    // the host's UTF-8 name, as listed
  const char* wanted;  // UTF-8 of a DOS name
  bool is;
};

class HostNameIs : public ::testing::TestWithParam<HostNameCase> {};

// A listed name is taken by its DOS name as dos_name gives it, and one that names nothing
// (a refused character past the cut, bytes that are no UTF-8 or no code page 866) never is.
TEST_P(HostNameIs, TakesTheDosNameOfTheHostName) {
  EXPECT_EQ(files::host_name_is(GetParam().host, cp(GetParam().wanted)), GetParam().is);
}

// The whole host name is checked, not only the part that survives the cut: 1500 letters "a" match
// "aaaaaaaa", but the same name with "*" at its end matches nothing. The lock file's row shows
// that a leading dot isn't dropped to make a name fit.
INSTANTIATE_TEST_SUITE_P(
    Files, HostNameIs,
    ::testing::Values(HostNameCase{"Александров.txt", "александ.TXT", true},
                      HostNameCase{"ученик.txt", "УЧЕНИК.TXT", true},
                      HostNameCase{"abc  ", "abc", true}, HostNameCase{"abc.", "abc", true},
                      HostNameCase{"abc", "abcd", false}, HostNameCase{"abcd", "abc", false},
                      HostNameCase{"abcdefghij?.txt", "abcdefgh.txt", false},
                      HostNameCase{"abc.tx*", "abc.tx", false},
                      HostNameCase{".classbook.lock", "classboo.loc", false},
                      HostNameCase{"ab\xff.txt", "ab.txt", false},
                      HostNameCase{"ab\xe2\x82\xac", "ab",
                                   false},  // the euro sign: not in the code page
                      HostNameCase{std::string(1500, 'a'), "aaaaaaaa", true},
                      HostNameCase{std::string(1500, 'a') + "*", "aaaaaaaa", false}));

// Directories that exist are matched without regard to case and keep their stored spelling, so
// "5а" leads to "5А". Only the new last component takes the typed case, cut from "Александров" to
// "Александ".
TEST(Resolve, NewEntriesGetTheirDosNameInTheTypedCase) {
  TempTree t;
  t.dir("5А/физика");
  TextFile f(t.tree());
  f.create_or_truncate(cp("5а\\ФИЗИКА\\Александров.txt"));
  f.close_file();
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"5А", "5А/физика", "5А/физика/Александ.txt"}));
}

// Both sides are cut before they are compared: the typed "МАТЕМАТИЧЕСКИЙ" and the host's
// "математика" both become "математи" when case is ignored, so two different long names meet in
// one directory.
TEST(Resolve, LongHostNamesAreFoundByTheirDosName) {
  TempTree t;
  t.dir("5А/математика");
  t.file("5А/математика/Александров.txt", "sheet");
  TextFile f(t.tree());
  f.open_for_reading(cp("5а\\МАТЕМАТИЧЕСКИЙ\\александ.TXT"));
  EXPECT_EQ(f.read_line(), "sheet");
}

// This holds between components; a path that begins with a slash is refused, as the OutsideTheTree
// rows show.
TEST(Resolve, SlashSeparatesLikeBackslash) {
  TempTree t;
  t.dir("d");
  TextFile f(t.tree());
  f.create_or_truncate("d/e.txt");
  f.close_file();
  EXPECT_TRUE(t.exists("d/e.txt"));
}

class OutsideTheTree : public ::testing::TestWithParam<const char*> {};

TEST_P(OutsideTheTree, NamesNothing) {
  TempTree t;
  t.dir("d");
  t.file("d/f.txt", "");
  // Taken before any attempt, so that the last check can tell whether a refused path created or
  // removed an entry.
  const auto before = t.listing();
  const std::string path = cp(GetParam());
  // Both lookups must answer 3, even where only the last component is bad: "d\f*.txt" can't name a
  // file, so it isn't reported as a missing one, which would be 2.
  for (const auto lookup : {Lookup::Existing, Lookup::ForCreation})
    EXPECT_EQ(files::resolve(t.tree(), path, lookup).error, 3);
  try {
    TextFile f(t.tree());
    f.create_or_truncate(path);
    f.close_file();
    // Reached only if nothing threw; without it, a path wrongly accepted would pass the test
    // unnoticed.
    ADD_FAILURE() << "no stop";
  } catch (const runtime::Stop& stop) {
    EXPECT_EQ(stop.code, 3);
  }
  EXPECT_EQ(t.listing(), before);
}

// d/f.txt exists, so "\d\f.txt" fails because of its leading separator and not for want of a file.
// "d\..\f.txt" is refused although it would end inside the tree: dot components aren't worked out
// at all. Empty components, a trailing separator and a component of only spaces are refused too.
INSTANTIATE_TEST_SUITE_P(Files, OutsideTheTree,
                         ::testing::Values("\\d\\f.txt", "/d/f.txt", "C:d\\f.txt", "C:\\f.txt",
                                           "..\\f.txt", "d\\..\\f.txt", "d\\.\\f.txt", "d\\\\f.txt",
                                           "d\\", "", ".", "d\\f*.txt", "d\\a?.txt",
                                           "d\\ \\f.txt"));

}  // namespace
}  // namespace classbook::testing
