// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as CSV for a spreadsheet set to Russian conventions: UTF-8 with a byte order mark
// (so that a double click opens it as UTF-8, not as the ANSI code page), ";" between fields
// (the list separator there, since "," is the decimal mark), means with a decimal comma,
// fields quoted as RFC 4180 says, CR LF after each record.
#include "platform/i18n/i18n.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string record(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ';';
    append_csv_field(out, fields[i]);
  }
  return out + "\r\n";
}

std::string csv_mean(const std::optional<double>& m) {
  return m ? mean_text(*m, ',') : "";
}

void add_sheet(std::vector<std::string>& fields, const Cell& c) {
  if (!c.has_sheet) {
    fields.insert(fields.end(), {std::string(_("no sheet")), "", "", ""});
    return;
  }
  fields.insert(fields.end(), {grades_joined_utf8(c.sheet), std::to_string(c.sheet.marks),
                               std::to_string(c.sheet.others), csv_mean(c.sheet.mean())});
}

std::string closing(const ClassReport& r) {
  return record({say(_("Class %s, %s."), {utf8(r.class_name), r.date}) + " " +
                 std::string(rounding_rule_text())});
}
}  // namespace

std::string report_csv(const ClassReport& r) {
  std::string out(kByteOrderMark);
  std::vector<std::string> heading = {std::string(_("Student"))};
  for (const auto& s : r.subjects) {
    const std::string name = utf8(s);
    heading.insert(heading.end(), {say(_("%s: grades"), {name}), say(_("%s: marks"), {name}),
                                   say(_("%s: others"), {name}), say(_("%s: mean"), {name})});
  }
  heading.push_back(std::string(_("Mean of subjects")));
  out += record(heading);
  for (const StudentRow& row : r.rows) {
    std::vector<std::string> fields = {utf8(row.name)};
    for (const Cell& c : row.cells) add_sheet(fields, c);
    fields.push_back(csv_mean(row.mean));
    out += record(fields);
  }
  std::vector<std::string> means = {std::string(_("Class mean"))};
  for (const auto& m : r.subject_means) means.insert(means.end(), {"", "", "", csv_mean(m)});
  means.push_back(csv_mean(r.class_mean));
  out += record(means);
  return out + closing(r);
}

std::string student_csv(const ClassReport& r) {
  const StudentRow& row = r.rows.front();
  std::string out(kByteOrderMark);
  out += record({std::string(_("Student")), std::string(_("Subject")), std::string(_("Grades")),
                 std::string(_("Marks")), std::string(_("Others")), std::string(_("Mean"))});
  for (std::size_t j = 0; j < r.subjects.size(); ++j) {
    std::vector<std::string> fields = {utf8(row.name), utf8(r.subjects[j])};
    add_sheet(fields, row.cells[j]);
    out += record(fields);
  }
  out +=
      record({utf8(row.name), std::string(_("Mean of subjects")), "", "", "", csv_mean(row.mean)});
  return out + closing(r);
}

}  // namespace classbook::companion
