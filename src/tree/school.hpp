// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The school as the reports see it, read through the register's door: classes, their
// subjects and students, and each student's sheets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register/register.hpp"
#include "tree/core.hpp"

namespace classbook::tree {

using reg::DataTree;
using Entry = reg::TreeEntry;

// The class directories of the tree: every directory at the root but the teachers', in
// Russian alphabetical order (code page 866 names).
std::vector<std::string> classes_of(DataTree& tree);
// The subject directories of a class, in Russian alphabetical order.
std::vector<std::string> subjects_of(DataTree& tree, std::string_view class_name);
// The class list's names, in its order, empty lines left out.
std::vector<std::string> class_list(DataTree& tree, std::string_view class_name);
// The teachers of a subject's TeacherList: its "name   " records; none when it is missing.
std::vector<std::string> teacher_names(DataTree& tree, std::string_view subject_dir);

// The sheet of a student in a subject, read by the register's rules; none when missing.
std::optional<Sheet> read_sheet(DataTree& tree, std::string_view class_name,
                                std::string_view subject, std::string_view student);

// The report of the students across the subjects, means computed.
ClassReport build_class_report(DataTree& tree, std::string_view class_name,
                               const std::vector<std::string>& subjects,
                               const std::vector<std::string>& students, std::string date);

// Today's date, "2026-12-22".
std::string today();

}  // namespace classbook::tree
