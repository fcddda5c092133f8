// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The small class the report and student tests run on, and the comparison with golden files.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "temp_tree.hpp"

namespace classbook::testing {

// Class 5А: three students in the class list, three subjects; Петров has no физика sheet and
// Сидорова none in алгебра; absences and a "4+" beside the marks; an empty subject русский.
inline void make_small_class(TempTree& t) {
  t.dir("5А/алгебра");
  t.dir("5А/физика");
  t.dir("5А/русский");
  t.dir("Учителя/физика");
  t.file("Учителя/физика/учитель.txt", cp("Петров П.П.   Орлова   "));
  t.file("5А/ученик.txt", cp("Иванов\r\nПетров\r\nСидорова\r\n"));
  t.file("5А/алгебра/Иванов.txt", cp("Иванов\r\n 5 4 н 3 4+"));
  t.file("5А/алгебра/Петров.txt", cp("Петров\r\n 4 4 5"));
  t.file("5А/физика/Иванов.txt", cp("Иванов\r\n 5 4 4 5"));
  t.file("5А/физика/Сидорова.txt", cp("Сидорова\r\n н 3 5 2"));
  t.file("5А/русский/Иванов.txt", cp("Иванов\r\n"));
}

inline std::string today_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The output with today's date put as ГГГГ-ММ-ДД, so that golden files hold no date.
inline std::string without_date(std::string text) {
  const std::string date = today_text();
  for (std::size_t at; (at = text.find(date)) != std::string::npos;)
    text.replace(at, date.size(), "ГГГГ-ММ-ДД");
  return text;
}

// Compares with tests/companion/golden/<name>; CLASSBOOK_UPDATE_GOLDEN=1 rewrites the file instead.
inline void expect_golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(TREE_GOLDEN_DIR) + "/" + name;
  if (std::getenv("CLASSBOOK_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path;
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "differs from " << path;
}

}  // namespace classbook::testing
