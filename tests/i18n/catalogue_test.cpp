// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The reader of GNU message catalogues the Windows build speaks Russian with: the texts and
// their plural forms, the damaged catalogues it must refuse whole, the plural rules, and the
// languages the environment asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/i18n/catalogue.hpp"

namespace classbook::i18n::detail {
namespace {

using namespace std::string_literals;

// The last Catalogue test looks for this text in po/ru.po, so its spacing must match that file
// exactly. By the rule 21 takes form 0, 22 form 1, and 12 form 2, because 12 % 100 is neither
// below 10 nor at least 20.
const std::string kRussianRule =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);";
// Built from kRussianRule when the program starts, so it must stay below it; kSmall in turn must
// stay below this.
const std::string kHeader =
    "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + kRussianRule + "\n";

using Entries = std::vector<std::pair<std::string, std::string>>;

// A catalogue as msgfmt lays it out: the header, the two tables, then the texts, each with
// its NUL. Entries must come sorted, "" (the header) first.
std::string mo(const Entries& entries, bool big_endian = false) {
  std::string out;
  const auto put = [&](std::uint32_t v) {
    // The low byte goes first unless big_endian is set, so the magic number starts with DE in one
    // order and 95 in the other.
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * (big_endian ? 3 - i : i)));
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  put(0x950412de);
  put(0);
  put(n);
  put(originals);
  put(translations);
  put(0);  // no hash table
  put(translations + 8 * n);
  std::string texts;
  std::vector<std::uint32_t> places;
  const std::uint32_t text_start = translations + 8 * n;
  for (int side = 0; side < 2; ++side)
    for (const auto& [original, translation] : entries) {
      // Noted before the text is appended, so it points at the text's first byte. All originals
      // come before all translations, which gives `places` the same order as the two tables.
      places.push_back(text_start + static_cast<std::uint32_t>(texts.size()));
      texts += side == 0 ? original : translation;
      texts += '\0';
    }
  for (std::uint32_t i = 0; i < 2 * n; ++i) {
    // The length leaves out the closing NUL but counts those between plural forms.
    put(static_cast<std::uint32_t>((i < n ? entries[i].first : entries[i - n].second).size()));
    put(places[i]);
  }
  return out + texts;
}

// The s suffix keeps the NULs between plural forms; a plain literal would be cut at the first one.
// Tests change entries by index, so the order matters beyond the sorting mo() needs.
const Entries kSmall = {
    {"", kHeader},
    {"%s file\0%s files"s, "%s файл\0%s файла\0%s файлов"s},
    {"Usage: ", "Использование: "},
    {"untranslated", ""},
};

// Writes the low byte first, so it suits only catalogues made by mo() in its default order.
void set_number(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Catalogue, FindsTextsAndTheFormThatSaysTheNumber) {
  for (const bool big_endian : {false, true}) {
    const auto c = Catalogue::read(mo(kSmall, big_endian));
    ASSERT_TRUE(c) << "big endian: " << big_endian;
    EXPECT_EQ(c->find("Usage: "), "Использование: ");
    EXPECT_EQ(c->find("%s file"), "%s файл");
    // An empty translation counts as none, so the caller can tell it from a real text.
    EXPECT_FALSE(c->find("untranslated"));
    EXPECT_FALSE(c->find("Usage:"));
    EXPECT_FALSE(c->find(""));  // the header is no text of the program's
    // The teens are the trap: 11 ends in 1 but is excluded by n%100 != 11 and takes the last form,
    // as do 14 and 111. 104 ends in 4 and has n%100 = 4, below 10, so it takes the middle form.
    const std::map<std::uint64_t, std::string> forms = {
        {1, "%s файл"},   {2, "%s файла"},   {5, "%s файлов"},  {11, "%s файлов"},
        {21, "%s файл"},  {22, "%s файла"},  {25, "%s файлов"}, {111, "%s файлов"},
        {0, "%s файлов"}, {14, "%s файлов"}, {104, "%s файла"}, {1001, "%s файл"},
    };
    for (const auto& [n, form] : forms) EXPECT_EQ(c->find_plural("%s file", n), form) << n;
  }
}

TEST(Catalogue, DamagedCataloguesAreRefusedWhole) {
  const std::string good = mo(kSmall);
  // The longest cut drops just the final NUL, and even that must be refused.
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(Catalogue::read(good.substr(0, size))) << "cut to " << size << " bytes";

  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // With four entries the tables start at 28 and 60. Entry k has its length at table + 8k and its
  // offset 4 bytes later, so translations + 8 + 4 is the offset of the second translation, and
  // originals + 16 the length of the third original. Adding an entry to kSmall means changing the
  // 4 here.
  const std::uint32_t originals = 28, translations = 28 + 8 * 4;
  for (const Case& damage : {
           Case{"bad magic", 0, 0x12345678},
           Case{"an unknown major revision", 4, 0x00020000},
           Case{"more texts than the file holds", 8, 0xffffffff},
           Case{"the originals' table outside the file", 12, 0xfffffff0},
           Case{"the translations' table outside the file", 16, 0x7fffffff},
           Case{"a text's offset outside the file", translations + 8 + 4, 0xfffffff0},
           Case{"a text's length past the file's end", originals + 16, 0xffffffff},
           Case{"a length that wraps with its offset", translations + 16, 0xfffffffc},
           Case{"a text without its NUL", translations + 16, 1},
       }) {
    // A fresh copy each time, so that every refusal is due to one damaged number.
    std::string bytes = good;
    set_number(bytes, damage.at, damage.value);
    EXPECT_FALSE(Catalogue::read(bytes)) << damage.what;
  }

  // mo() works out the offsets anew for the replaced header, so the file stays well formed and
  // only the header's words can cause a refusal.
  const auto refused = [](const std::string& header) {
    Entries entries = kSmall;
    entries[0].second = header;
    return !Catalogue::read(mo(entries));
  };
  EXPECT_TRUE(refused("Plural-Forms: " + kRussianRule + "\n")) << "no character set";
  EXPECT_TRUE(refused("Content-Type: text/plain; charset=KOI8-R\n")) << "not UTF-8";
  EXPECT_TRUE(
      refused("Content-Type: text/plain; charset=UTF-8\n"
              "Plural-Forms: nplurals=3; plural=n %;\n"))
      << "a rule that is no expression";
  EXPECT_TRUE(
      refused("Content-Type: text/plain; charset=UTF-8\n"
              "Plural-Forms: nplurals=0; plural=0;\n"))
      << "no forms";
  EXPECT_TRUE(
      refused("Content-Type: text/plain; charset=UTF-8\n"
              "Plural-Forms: plural=n != 1;\n"))
      << "no number of forms";
  // Accepted although the character set is in small letters and Plural-Forms is missing.
  EXPECT_FALSE(refused("Content-Type: text/plain; charset=utf-8\n")) << "gettext's own rule";

  Entries headless(kSmall.begin() + 1, kSmall.end());
  EXPECT_FALSE(Catalogue::read(mo(headless))) << "no header";
}

TEST(Catalogue, AFormTheTranslationLacksIsNoTranslation) {
  Entries entries = kSmall;
  entries[1].second = "%s файл\0%s файла"s;  // two forms of the rule's three
  entries[2].second = "\0Использование: "s;  // an empty first form
  const auto c = Catalogue::read(mo(entries));
  ASSERT_TRUE(c);
  // 21 takes form 0, which is there; 5 takes form 2, which is not. The short entry does not make
  // the whole catalogue fail.
  EXPECT_EQ(c->find_plural("%s file", 21), "%s файл");
  EXPECT_FALSE(c->find_plural("%s file", 5));
  EXPECT_FALSE(c->find("Usage: "));
  // Without Plural-Forms, gettext's rule: one form for 1, the other for the rest.
  entries[0].second = "Content-Type: text/plain; charset=UTF-8\n";
  const auto germanic = Catalogue::read(mo(entries));
  ASSERT_TRUE(germanic);
  EXPECT_EQ(germanic->find_plural("%s file", 1), "%s файл");
  // The same 21 that took the first form above takes the second here, since 21 != 1 gives 1.
  EXPECT_EQ(germanic->find_plural("%s file", 21), "%s файла");
}

TEST(PluralRule, EvaluatesTheRulesOfCatalogues) {
  struct Case {
    const char* rule;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> forms;  // n, form
  };
  // In the arithmetic case n = 2 gives 1 + 6 - 2 = 5. In the last case n = 0 makes n - 1 wrap to
  // the largest unsigned number, so the first half is false and the form is 0; signed arithmetic
  // would give 1.
  for (const Case& c : std::vector<Case>{
           {"n != 1", {{0, 1}, {1, 0}, {2, 1}}},
           {"n>1", {{0, 0}, {1, 0}, {2, 1}}},
           {"0", {{1, 0}, {7, 0}}},
           {"(n==1) ? 0 : (n==2) ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4",
            {{1, 0}, {2, 1}, {5, 2}, {8, 3}, {11, 4}}},
           {"n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
            {{1, 0}, {12, 2}, {22, 1}, {25, 2}}},
           {"!(n % 2) + 2 * 3 - 6 / 3", {{1, 4}, {2, 5}}},
           {"n - 1 <= 0 || n >= 10 && !0",
            {{0, 0}, {1, 1}, {5, 0}, {10, 1}}},  // unsigned, as in gettext
       })
    for (const auto& [n, form] : c.forms) {
      const auto rule = PluralRule::parse(c.rule);
      ASSERT_TRUE(rule) << c.rule;
      EXPECT_EQ(rule->form(n), form) << c.rule << " for " << n;
    }
  // The rule parses, and the failure shows only when form() is asked, so callers must check both
  // results.
  EXPECT_FALSE(PluralRule::parse("n % 0")->form(3)) << "division by zero";
  // For n = 0 the left side is already true; evaluating 1 / n as well would leave no form at all.
  EXPECT_EQ(PluralRule::parse("n == 0 || 1 / n")->form(0), 1) << "|| looks no further";
}

TEST(PluralRule, RefusesWhatIsNoRule) {
  // Besides broken syntax, this covers C operators outside the rule language, a number too large
  // for 64 bits, and expressions that are well formed but too deep or too long: 200 nested
  // brackets, 200 negations, a sum of 1001 terms.
  for (const std::string& text : {
           std::string(""),
           std::string("n +"),
           std::string("n & 1"),
           std::string("n = 1"),
           std::string("n ? 1"),
           std::string("x"),
           std::string("(n"),
           std::string("n)"),
           std::string("-1"),
           std::string("99999999999999999999999"),
           std::string(200, '(') + "n" + std::string(200, ')'),
           std::string(200, '!') + "n",
           std::string("n") +
               [] {
                 std::string chain;
                 for (int i = 0; i < 1000; ++i) chain += "+n";
                 return chain;
               }(),
       })
    EXPECT_FALSE(PluralRule::parse(text)) << text.substr(0, 40);
}

TEST(Catalogue, TheProjectsRussianCatalogueIsReadWithTheStandardRule) {
  // If the file cannot be opened, `source` stays empty and the search below fails, so a wrong
  // SOURCE_DIR does not pass unnoticed.
  std::ifstream po(SOURCE_DIR "/po/ru.po");
  std::stringstream source;
  source << po.rdbuf();
  EXPECT_NE(source.str().find("\"Plural-Forms: " + kRussianRule + "\\n\""), std::string::npos)
      << "po/ru.po no longer has the rule these tests take";

  std::ifstream in(RUSSIAN_CATALOGUE, std::ios::binary);
  // Skipped only after the check of the .po source, which needs no compiled catalogue.
  if (!in) GTEST_SKIP() << "no compiled catalogue at " RUSSIAN_CATALOGUE;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string all = bytes.str();
  const auto c = Catalogue::read(all);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->find("Usage: "), "Использование: ");
  EXPECT_EQ(c->find_plural("%s change.\n", 22), "Изменений: %s.\n");
  // 27 is one byte short of the 28-byte header.
  for (const std::size_t size : {all.size() - 1, all.size() / 2, std::size_t{27}})
    EXPECT_FALSE(Catalogue::read(all.substr(0, size))) << size;
}

TEST(Languages, AsTheEnvironmentAsksGettext) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    const char* system;
    std::vector<std::string> asked;
  };
  // The cases fix the order LC_ALL, LC_MESSAGES, LANG, then the system's language. A name loses
  // its character set and modifier and is followed by its bare language: sr_RS@latin gives sr_RS,
  // sr. LANGUAGE overrides the list, but not when the locale is plain C or POSIX, and a LANGUAGE
  // of colons alone counts as unset. Names with a slash or backslash are dropped.
  for (const Case& c : std::vector<Case>{
           {{}, "ru_RU", {"ru_RU", "ru"}},
           {{}, "en_US", {"en_US", "en"}},
           {{}, "", {}},
           {{{"LANG", "ru_RU.UTF-8"}}, "en_US", {"ru_RU", "ru"}},
           {{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "ru_RU"}}, "ru_RU", {"de_DE", "de"}},
           {{{"LC_MESSAGES", "ru_RU"}, {"LANG", "en_US"}}, "en_US", {"ru_RU", "ru"}},
           {{{"LANG", "C"}}, "ru_RU", {}},
           {{{"LANG", "POSIX"}, {"LANGUAGE", "ru"}}, "ru_RU", {}},
           {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru"}}, "en_US", {"ru"}},
           {{{"LANGUAGE", "en:ru_UA"}}, "ru_RU", {"en", "ru_UA", "ru"}},
           {{{"LANGUAGE", "::"}, {"LANG", "ru"}}, "en_US", {"ru"}},
           {{{"LANG", "sr_RS@latin"}}, "", {"sr_RS", "sr"}},
           {{{"LANGUAGE", "../../x:ru\\..\\y:ru"}}, "en_US", {"ru"}},
       }) {
    // An unset variable reads as an empty string, so languages_asked cannot tell the two apart.
    const auto variable = [&c](const char* name) {
      const auto found = c.env.find(name);
      return found == c.env.end() ? std::string() : found->second;
    };
    EXPECT_EQ(languages_asked(variable, c.system), c.asked)
        << (c.env.empty() ? std::string("no variables") : c.env.begin()->second);
  }
}

}  // namespace
}  // namespace classbook::i18n::detail
