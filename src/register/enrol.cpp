// Registering a student in his class and subjects: the one way both programs do it.
#include <algorithm>

#include "register.hpp"

namespace classbook::reg {

Enrolment plan_enrolment(DataTree& tree, std::string_view class_name, std::string_view student,
                         const std::vector<std::string>& subjects) {
  Enrolment plan;
  for (const std::string& subject : subjects) {
    const std::string dir = subject_dir_path(class_name, subject);
    const bool dir_known = dir_exists(tree, dir) ||
                           std::find(plan.new_subject_dirs.begin(), plan.new_subject_dirs.end(),
                                     dir) != plan.new_subject_dirs.end();
    if (!dir_known) plan.new_subject_dirs.push_back(dir);
    const std::string sheet = subject_sheet_path(class_name, subject, student);
    if (!can_open(tree, sheet) &&
        std::find(plan.new_sheets.begin(), plan.new_sheets.end(), sheet) == plan.new_sheets.end())
      plan.new_sheets.push_back(sheet);
  }
  plan.new_class_list_line = !class_list_holds(tree, class_name, student);
  return plan;
}

void enrol_student(DataTree& tree, std::string_view class_name, std::string_view student,
                   const std::vector<std::string>& subjects, Where where) {
  for (const std::string& subject : subjects) {
    const std::string dir = subject_dir_path(class_name, subject);
    if (!dir_exists(tree, dir)) files::make_dir(tree, dir, where);
  }
  for (const std::string& subject : subjects) {
    if (!can_open(tree, subject_sheet_path(class_name, subject, student)))
      create_sheet(tree, class_name, subject, student, where);
  }
  append_student(tree, class_name, student, where);
}

}  // namespace classbook::reg
