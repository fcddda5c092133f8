// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// blankdata: (re)creates, in the current directory, "q.txt" holding "0" and the empty
// "учитель.txt" and "ученик.txt" that make it a teacher subject or a class directory.
#include <string>

#include "platform/command_line/command_line.hpp"
#include "platform/i18n/i18n.hpp"
#include "register/register.hpp"

namespace {

const classbook::command_line::Program kProgram = {
    .name = "blankdata",
    .summary = N_("Makes the empty data files of the class register in the current directory."),
    .details = N_("Started without arguments, it writes q.txt holding 0, an empty teacher list\n"
                  "and an empty class list here.\n"
                  "WARNING: the teacher list and the class list of this directory are emptied.\n"),
};

using classbook::reg::DataTree;

}  // namespace

int main(int argc, char** argv) {
  if (const auto end = classbook::command_line::take_no_arguments(argc, argv, kProgram))
    return *end;
  DataTree here(".");
  try {
    classbook::reg::make_blank_files(here);
  } catch (const classbook::runtime::Stop& stop) {
    classbook::command_line::print_stop(stop.message(), stop.explanation());
    return stop.code;
  }
  return 0;
}
