// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as JSON for other programs: names in UTF-8, marks as numbers, other entries as
// strings, means rounded as the rule says (null where there is nothing to average).
#include <nlohmann/json.hpp>

#include "tree/core.hpp"

namespace classbook::tree {

namespace {
using Json = nlohmann::ordered_json;

Json json_mean(const std::optional<double>& m) {
  return m ? Json(round_mean(*m)) : Json(nullptr);
}

Json sheet_json(const std::string& subject, const Cell& c) {
  Json j = {{"subject", utf8(subject)}, {"sheet", c.has_sheet}};
  if (!c.has_sheet) return j;
  Json marks = Json::array(), others = Json::array();
  for (const Token& t : c.sheet.tokens) {
    if (t.is_mark)
      marks.push_back(t.value);
    else
      others.push_back(utf8(t.text));
  }
  j["grades"] = utf8(grades_joined(c.sheet));
  j["marks"] = marks;
  j["others"] = others;
  j["mean"] = json_mean(c.sheet.mean());
  return j;
}

Json student_json_of(const ClassReport& r, const StudentRow& row) {
  Json sheets = Json::array();
  for (std::size_t j = 0; j < r.subjects.size(); ++j)
    sheets.push_back(sheet_json(r.subjects[j], row.cells[j]));
  return {{"name", utf8(row.name)}, {"sheets", sheets}, {"mean", json_mean(row.mean)}};
}

Json heading(const ClassReport& r) {
  Json subjects = Json::array();
  for (const auto& s : r.subjects) subjects.push_back(utf8(s));
  return {{"class", utf8(r.class_name)},
          {"date", r.date},
          {"rounding", std::string(rounding_rule_text())},
          {"subjects", subjects}};
}
}  // namespace

std::string report_json(const ClassReport& r) {
  Json j = heading(r);
  Json students = Json::array();
  for (const StudentRow& row : r.rows) students.push_back(student_json_of(r, row));
  j["students"] = students;
  Json means = Json::array();
  for (std::size_t k = 0; k < r.subjects.size(); ++k)
    means.push_back({{"subject", utf8(r.subjects[k])}, {"mean", json_mean(r.subject_means[k])}});
  j["subject_means"] = means;
  j["class_mean"] = json_mean(r.class_mean);
  return j.dump(2) + "\n";
}

std::string student_json(const ClassReport& r) {
  Json j = heading(r);
  j["student"] = student_json_of(r, r.rows.front());
  return j.dump(2) + "\n";
}

}  // namespace classbook::tree
