// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Grades read off a sheet, their means and the rounding of the means.
#include <cmath>
#include <cstdio>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::companion {

namespace {
constexpr std::size_t kLongestMark = 9;  // digits; longer numbers are no marks a school gives

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::optional<int> as_mark(std::string_view token) {
  if (token.empty() || token.size() > kLongestMark) return std::nullopt;
  int value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void add_grades(std::string_view line, std::vector<Token>& tokens) {
  // At most one token in every two characters: one allocation for the line.
  tokens.reserve(tokens.size() + (line.size() + 1) / 2);
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i == start) break;
    const std::string_view text = line.substr(start, i - start);
    // Built in its place: a short text copied once, never moved, into the room an empty
    // string has (appending to it takes no general replacement).
    Token& t = tokens.emplace_back();
    t.text.append(text.data(), text.size());
    if (const auto mark = as_mark(text)) {
      t.is_mark = true;
      t.value = *mark;
    }
  }
}

std::vector<Token> parse_grades(std::string_view line) {
  std::vector<Token> tokens;
  add_grades(line, tokens);
  return tokens;
}

Sheet parse_sheet(const std::vector<std::string>& lines) {
  Sheet s;
  if (lines.empty()) return s;
  s.name_line = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) add_grades(lines[i], s.tokens);
  count_grades(s);
  return s;
}

void count_grades(Sheet& s) {
  s.marks = s.others = 0;
  s.sum = 0;
  for (const Token& t : s.tokens) {
    if (t.is_mark) {
      ++s.marks;
      s.sum += t.value;
    } else {
      ++s.others;
    }
  }
}

std::optional<double> Sheet::mean() const {
  if (marks == 0) return std::nullopt;
  return static_cast<double>(sum) / marks;
}

double round_mean(double mean) {
  // The nudge keeps a half that binary fractions store a hair low (4,125) rounding up.
  return std::floor(mean * 100.0 + 0.5 + 1e-7) / 100.0;
}

std::string mean_text(double mean, char decimal_mark) {
  // The rounded mean is a whole number of hundredths: written from that number, as "%.2f"
  // would write it, without the cost of a formatted print for every cell of a report.
  const double hundredths = std::floor(mean * 100.0 + 0.5 + 1e-7);
  if (hundredths >= 0 && hundredths < 1e15) {
    auto n = static_cast<unsigned long long>(hundredths);
    char text[24];
    char* at = text + sizeof text;
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
    *--at = decimal_mark;
    do {
      *--at = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return std::string(at, text + sizeof text);
  }
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", round_mean(mean));
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = decimal_mark;
  return out;
}

std::optional<double> mean_of(const std::vector<std::optional<double>>& values) {
  double sum = 0;
  int count = 0;
  for (const auto& v : values) {
    if (!v) continue;
    sum += *v;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

std::string_view rounding_rule_text() {
  return _(
      "Means are rounded to hundredths, halves up (4,125 → 4,13); only marks that are "
      "numbers count in a mean; a student's mean is the mean of his subjects' means, a "
      "class's mean in a subject the mean of its students' means.");
}

void compute_means(ClassReport& r) {
  r.subject_means.assign(r.subjects.size(), std::nullopt);
  std::vector<std::optional<double>> student_means;
  for (StudentRow& row : r.rows) {
    std::vector<std::optional<double>> means;
    for (const Cell& c : row.cells) means.push_back(c.has_sheet ? c.sheet.mean() : std::nullopt);
    row.mean = mean_of(means);
    student_means.push_back(row.mean);
  }
  for (std::size_t j = 0; j < r.subjects.size(); ++j) {
    std::vector<std::optional<double>> means;
    for (const StudentRow& row : r.rows)
      if (j < row.cells.size() && row.cells[j].has_sheet)
        means.push_back(row.cells[j].sheet.mean());
    r.subject_means[j] = mean_of(means);
  }
  r.class_mean = mean_of(student_means);
}

}  // namespace classbook::companion
