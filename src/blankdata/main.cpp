// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// blankdata: (re)creates, in the current directory, "q.txt" holding "0" and the empty
// "учитель.txt" and "ученик.txt" that make it a teacher subject or a class directory.
#include <string>

#include "platform/command_line/command_line.hpp"
#include "platform/files/files.hpp"
#include "register/register.hpp"

namespace {

const classbook::command_line::Program kProgram = {
    .name = "blankdata",
    .summary = "Makes the empty data files of the class register in the current directory.",
    .details =
        "Started without arguments, it writes q.txt holding 0, an empty teacher list\n"
        "and an empty class list here.\n"
        "WARNING: the teacher list and the class list of this directory are emptied.\n",
};

using classbook::files::DataTree;
using classbook::files::TextFile;

// Each file is closed before the next is made, so a stop keeps what earlier steps wrote.
void make_blank_files(DataTree& here) {
  TextFile f(here);
  f.create_or_truncate("q.txt");
  f.write_text(std::to_string(0));
  f.close_file();
  f.create_or_truncate(classbook::reg::teacher_list_name());
  f.close_file();
  f.create_or_truncate(classbook::reg::class_list_name());
  f.close_file();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto end = classbook::command_line::take_no_arguments(argc, argv, kProgram))
    return *end;
  DataTree here(".");
  try {
    make_blank_files(here);
  } catch (const classbook::files::RuntimeStop& stop) {
    classbook::command_line::print_stop_line(stop.message());
    return stop.code;
  }
  return 0;
}
