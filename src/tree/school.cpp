// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading the school for the reports and the export.
#include "tree/school.hpp"

#include <algorithm>
#include <ctime>

#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::tree {

namespace {
// Turns the register's directories, lists and sheets into plain vectors and a class report.
// classes_of and subjects_of both go through directories_in, which tests findable() before it
// reads an entry's name and sorts with russian_less. build_class_report asks read_sheet for each
// student and subject, and computes the means last. A missing class or teacher list comes back
// empty, a missing sheet as nullopt.
std::vector<std::string> directories_in(DataTree& tree, std::string_view path) {
  std::vector<std::string> out;
  for (const Entry& e : reg::entries_of(tree, path))
    if (e.kind == Entry::Kind::Directory && e.findable()) out.push_back(*e.name);
  std::sort(out.begin(), out.end(), russian_less);
  return out;
}
}  // namespace

std::vector<std::string> classes_of(DataTree& tree) {
  std::vector<std::string> out = directories_in(tree, "");
  std::erase_if(out, [](const std::string& name) { return reg::is_teacher_top(name); });
  return out;
}

std::vector<std::string> subjects_of(DataTree& tree, std::string_view class_name) {
  return directories_in(tree, class_name);
}

std::vector<std::string> class_list(DataTree& tree, std::string_view class_name) {
  // A missing list and an empty one look the same to the caller. Names made only of blanks go too,
  // so an index in the result can differ from the line in the file.
  std::vector<std::string> names =
      reg::read_class_list(tree, class_name).value_or(std::vector<std::string>{});
  std::erase_if(names,
                [](const std::string& n) { return n.find_first_not_of(' ') == std::string::npos; });
  return names;
}

std::vector<std::string> teacher_names(DataTree& tree, std::string_view subject_dir) {
  std::string all;
  // Lines are joined with nothing between them, so a record may run on over a line end.
  for (const std::string& line :
       reg::read_teacher_list(tree, subject_dir).value_or(std::vector<std::string>{}))
    all += line;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < all.size()) {
    // Three blanks end a record, fewer stay in the name. "Петров   Орлова   " gives "Петров" up to
    // 6, goes on at 9, gives "Орлова" up to 15, and stops because only blanks follow.
    const std::size_t end = all.find("   ", start);
    std::string name =
        all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops the empty piece that leading blanks produce.
    if (name.find_first_not_of(' ') != std::string::npos) names.push_back(name);
    // A last record without its closing blanks still counts: it was pushed just above.
    if (end == std::string::npos) break;
    start = all.find_first_not_of(' ', end);
    if (start == std::string::npos) break;
  }
  return names;
}

std::optional<Sheet> read_sheet(DataTree& tree, std::string_view class_name,
                                std::string_view subject, std::string_view student) {
  const auto lines = reg::read_sheet(tree, class_name, subject, student);
  if (!lines) return std::nullopt;
  return parse_sheet(*lines);
}

ClassReport build_class_report(DataTree& tree, std::string_view class_name,
                               const std::vector<std::string>& subjects,
                               const std::vector<std::string>& students, std::string date) {
  ClassReport r;
  r.class_name = class_name;
  r.date = std::move(date);
  r.subjects = subjects;
  for (const std::string& student : students) {
    StudentRow row;
    row.name = student;
    for (const std::string& subject : subjects) {
      Cell c;
      if (auto sheet = read_sheet(tree, class_name, subject, student)) {
        c.has_sheet = true;
        c.sheet = std::move(*sheet);
      }
      // Pushed with or without a sheet, so that cells[i] stays in step with subjects[i].
      row.cells.push_back(std::move(c));
    }
    r.rows.push_back(std::move(row));
  }
  // Runs once the rows are complete, since it works on the whole report.
  compute_means(r);
  return r;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = system::local_time(now);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace classbook::tree
