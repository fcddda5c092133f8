// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// blankdata's files: the empty teacher list and class list that make a directory a teacher
// subject directory or a class directory, and "q.txt" beside them.
#include "register/data_tree.hpp"
#include "register/register.hpp"

namespace classbook::reg {

void make_blank_files(DataTree& tree, Where where) {
  // Every file is opened, and so checked, before any is written: one that can't be used (a
  // FIFO, a link leading out, no access) stops the program with all three as they were.
  files::TextFile q(files_tree(tree)), teachers(files_tree(tree)), students(files_tree(tree));
  q.create_or_truncate("q.txt", where);
  teachers.create_or_truncate(teacher_list_name(), where);
  students.create_or_truncate(class_list_name(), where);
  q.write_text(std::to_string(0));
  q.close_file(where);
  teachers.close_file(where);
  students.close_file(where);
}

}  // namespace classbook::reg
