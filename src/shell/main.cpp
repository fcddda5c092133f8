// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Program entry of classbook: the register on the terminal it was started in, over the data
// tree in the current directory.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/command_line/command_line.hpp"
#include "platform/console/console.hpp"
#include "platform/i18n/i18n.hpp"
#include "shell/shell.hpp"

namespace {

const classbook::command_line::Program kProgram = {
    .name = "classbook",
    .summary = N_("The electronic class register: a full-screen program for an 80 x 25 terminal\n"
                  "over the data tree in the current directory."),
    .details = N_("Started without arguments, it runs on the terminal it was started in: both\n"
                  "standard input and standard output must be that terminal, at least 80 x 25.\n"
                  "Its character set is the locale's: UTF-8, KOI8-R, KOI8-U, CP1251, CP866 or\n"
                  "ISO-8859-5.\n"),
};

// One line on standard error, for the ways out that are not the register's own.
void complain(std::string_view what) {
  classbook::console::write_text(stderr, "classbook: " + std::string(what) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace classbook;
  if (const auto end = command_line::take_no_arguments(argc, argv, kProgram)) return *end;
  // Drawing into a pipe or waiting on a file for keys helps nobody.
  if (!console::on_a_terminal()) {
    complain(_("needs a terminal (standard input and output must be a terminal)"));
    return 1;
  }
  try {
    reg::DataTree tree(".");
    std::unique_ptr<console::Terminal> terminal = console::open_terminal();
    const shell::Outcome outcome = shell::run_classbook(*terminal, tree);
    terminal.reset();  // the terminal back as it was found, before the stop's line
    command_line::print_stop(outcome.message, outcome.explanation);
    return outcome.exit_code;
  } catch (const console::ProgramEnd& end) {
    return end.exit_code;  // the terminal came back when it went out of scope
  } catch (const runtime::Stop& stop) {
    command_line::print_stop(stop.message(), stop.explanation());
    return stop.code;
  } catch (const std::exception& error) {
    complain(error.what());
  } catch (...) {
    complain(_("unexpected error"));
  }
  return 1;
}
