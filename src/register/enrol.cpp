// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Registering a student in his class and subjects: the one way both programs do it.
#include <algorithm>

#include "platform/cp866/cp866.hpp"
#include "register/reading.hpp"

namespace classbook::reg {

bool same_sheet(std::string_view student, std::string_view other) {
  // A sheet is named "<student>.txt"; the two names are put together on the stack, as a
  // registration asks this of every line of the class list.
  constexpr std::string_view kTxt = ".txt";
  char a[256 + kTxt.size()], b[256 + kTxt.size()];
  const auto sheet_name = [&kTxt](std::string_view name, char* out) {
    name = name.substr(0, 256);
    char* end = std::copy(kTxt.begin(), kTxt.end(), std::copy(name.begin(), name.end(), out));
    return std::string_view(out, static_cast<std::size_t>(end - out));
  };
  return files::same_file_name(sheet_name(student, a), sheet_name(other, b));
}

bool same_student(std::string_view student, std::string_view other) {
  const auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  student = trimmed(student);
  other = trimmed(other);
  return std::equal(student.begin(), student.end(), other.begin(), other.end(), [](char a, char b) {
    return cp866::to_upper(static_cast<std::uint8_t>(a)) ==
           cp866::to_upper(static_cast<std::uint8_t>(b));
  });
}

Enrolment plan_enrolment(DataTree& tree, std::string_view class_name, std::string_view student,
                         const std::vector<std::string>& subjects, Where where) {
  Enrolment plan;
  const auto planned = [](const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
  };
  for (const std::string& subject : subjects) {
    const std::string dir = subject_dir_path(class_name, subject);
    if (!found_directory(tree, dir, where) && !planned(plan.new_subject_dirs, dir))
      plan.new_subject_dirs.push_back(dir);
    const std::string sheet = subject_sheet_path(class_name, subject, student);
    if (!found_file(tree, sheet, where) && !planned(plan.new_sheets, sheet))
      plan.new_sheets.push_back(sheet);
  }
  const auto lines = read_class_list(tree, class_name, where);
  plan.new_class_list_line =
      !lines || std::none_of(lines->begin(), lines->end(),
                             [&](const std::string& line) { return same_sheet(line, student); });
  return plan;
}

std::optional<Missing> enrol_student(DataTree& tree, std::string_view class_name,
                                     std::string_view student,
                                     const std::vector<std::string>& subjects, Where where) {
  // No class to lock: the checks tell what is missing.
  auto class_dir = files::directory_host_path(files_tree(tree), class_name);
  if (!class_dir) {
    if (auto missing = missing_for_student(tree, class_name, student, subjects, where))
      return missing;
    // The checks found the class that the look-up missed (the system refused the look-up
    // for a moment, or the class was made meanwhile): look once more. A registration that
    // wrote nothing is never let pass as done.
    class_dir = files::directory_host_path(files_tree(tree), class_name);
    if (!class_dir) files::stop(runtime::kPathNotFound, where);
  }
  // Every registration in the class takes this lock first and keeps it to the end, so the
  // class list it checks is the one it appends to, and the subject directories and sheets
  // it finds missing are still missing when it makes them.
  const files::DirectoryLock held(files_tree(tree), *class_dir, where);
  // The checks read the class list and open it for his line: what they found stays true
  // under the lock, so the line is written without reading the list again.
  // The sheets' places are checked by their openings, which hold each subject directory's
  // lock until the sheet is written: what they found is what the writes find.
  TextFile list(files_tree(tree));
  ClassListLine line;
  SheetOpenings sheets;
  if (auto missing =
          check_registration(tree, class_name, student, subjects, list, line, where, &sheets))
    return missing;
  std::vector<std::string> to_make;
  for (std::size_t i = 0; i < subjects.size(); ++i)
    if (!sheets[i]) to_make.push_back(subjects[i]);
  if (!to_make.empty()) ensure_subject_dirs(tree, class_name, to_make, where);
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    if (!sheets[i]) {
      create_sheet(tree, class_name, subjects[i], student, where);
      continue;
    }
    sheets[i]->write_line(student);
    sheets[i]->close_file(where);
  }
  switch (line) {
    case ClassListLine::Listed:
      break;
    case ClassListLine::Opened:
      // A hand-edited list may lack its last line end; the new name goes on a line of its own.
      list.start_line();
      list.write_line(student);
      list.close_file(where);
      break;
    case ClassListLine::Unknown:
      append_student(tree, class_name, student, where);
      break;
  }
  return std::nullopt;
}

}  // namespace classbook::reg
