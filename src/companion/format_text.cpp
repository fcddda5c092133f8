// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as aligned tables for the terminal.
#include <algorithm>

#include "platform/i18n/i18n.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

namespace {
constexpr std::string_view kNoMean = "—";

std::string shown_mean(const std::optional<double>& m) {
  return m ? mean_text(*m, ',') : std::string(kNoMean);
}

// The row of one sheet: its grades as written, how many marks and other entries, its mean.
std::vector<std::string> sheet_cells(std::string first, const Cell& c) {
  if (!c.has_sheet) return {std::move(first), std::string(_("no sheet"))};
  return {std::move(first), grades_joined_utf8(c.sheet), std::to_string(c.sheet.marks),
          std::to_string(c.sheet.others), shown_mean(c.sheet.mean())};
}

const std::vector<bool> kSheetColumns = {true, true, false, false, false};

// The heading of a table of sheets, whose first column holds `first`.
std::vector<std::string> sheet_heading(std::string_view first) {
  return {std::string(first), std::string(_("Grades")), std::string(_("Marks")),
          std::string(_("Others")), std::string(_("Mean"))};
}

// The closing note broken at blanks into lines of at most 80 columns, the terminal's width.
std::string note(std::string_view text) {
  constexpr std::size_t kWidth = 80;
  std::string out, line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && columns(line) + 1 + columns(word) > kWidth) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}
}  // namespace

std::string report_text(const ClassReport& r) {
  std::string out;
  append_report_text(out, r);
  return out;
}

void append_report_text(std::string& out, const ClassReport& r) {
  out += say(_("Class %s: grades and means on %s"), {utf8(r.class_name), r.date}) + "\n\n";

  std::vector<std::vector<std::string>> summary;
  std::vector<std::string> heading = {std::string(_("Student"))};
  for (const auto& s : r.subjects) heading.push_back(utf8(s));
  heading.push_back(std::string(_("Mean")));
  summary.push_back(heading);
  for (const StudentRow& row : r.rows) {
    std::vector<std::string> cells = {utf8(row.name)};
    for (const Cell& c : row.cells)
      cells.push_back(c.has_sheet ? shown_mean(c.sheet.mean()) : std::string(_("none")));
    cells.push_back(shown_mean(row.mean));
    summary.push_back(std::move(cells));
  }
  std::vector<std::string> means = {std::string(_("Class mean"))};
  for (const auto& m : r.subject_means) means.push_back(shown_mean(m));
  means.push_back(shown_mean(r.class_mean));
  summary.push_back(means);
  append_table_text(out, summary);

  std::vector<std::string> names;  // each student's, once for all the subjects
  for (const StudentRow& row : r.rows) names.push_back(utf8(row.name));
  for (std::size_t j = 0; j < r.subjects.size(); ++j) {
    out += "\n" + utf8(r.subjects[j]) + "\n";
    std::vector<std::vector<std::string>> rows = {sheet_heading(_("Student"))};
    for (std::size_t i = 0; i < r.rows.size(); ++i)
      rows.push_back(sheet_cells(names[i], r.rows[i].cells[j]));
    rows.push_back({std::string(_("Class mean")), "", "", "", shown_mean(r.subject_means[j])});
    append_table_text(out, rows, kSheetColumns);
  }
  out += "\n" + note(rounding_rule_text());
}

std::string student_text(const ClassReport& r) {
  const StudentRow& row = r.rows.front();
  std::string out =
      say(_("%s, class %s: grades on %s"), {utf8(row.name), utf8(r.class_name), r.date}) + "\n\n";
  std::vector<std::vector<std::string>> rows = {sheet_heading(_("Subject"))};
  for (std::size_t j = 0; j < r.subjects.size(); ++j)
    rows.push_back(sheet_cells(utf8(r.subjects[j]), row.cells[j]));
  rows.push_back({std::string(_("Mean of subjects")), "", "", "", shown_mean(row.mean)});
  out += table_text(rows, kSheetColumns);
  out += "\n" + note(rounding_rule_text());
  return out;
}

}  // namespace classbook::companion
