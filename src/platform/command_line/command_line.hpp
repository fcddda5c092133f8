// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line every program of the register reads the same way: --help and --version
// print to standard output and end the program with 0; any other argument the program does
// not know is a usage error, told on standard error, with exit code 2. This happens before
// the program draws, creates or empties anything.
//
// A program describes itself once, as data: its name, what it does, its options and (for
// classbook-tree) its commands, each option's and each command's help written beside its
// definition. The help, the usage line and the usage errors are made from that description.
// Every text in it is marked with N_() so that the translation tools find it where it is
// defined; it is translated where it is printed.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifndef CLASSBOOK_VERSION
#error "CLASSBOOK_VERSION comes from the command_line target"
#endif

#include "platform/i18n/i18n.hpp"  // N_()

namespace classbook::command_line {

inline constexpr int kDone = 0;
inline constexpr int kFailedOutput = 1;  // standard output could not take the text
inline constexpr int kUsageError = 2;

inline constexpr std::string_view kVersion = CLASSBOOK_VERSION;

// One option: "--name" alone, or "--name VALUE" / "--name=VALUE" when it has a value.
struct Option {
  std::string_view name;   // "--format"
  std::string_view value;  // what the value is called in the help ("FILE"); "" for a switch
  std::string_view help;   // what it does; more lines after '\n'
};

// One command of a program with commands (classbook-tree report ...).
struct Command {
  std::string_view name;      // "report"
  std::string_view operands;  // what follows the name, as the list of commands shows it
  std::string_view summary;   // one line for the list of commands
  std::string_view details;   // the paragraphs of its --help, each line ended by '\n'
  std::vector<Option> options;
  // The usage lines after "NAME COMMAND", one per '\n'-ended line, when the command has
  // several forms; "" makes one line of the operands and the options.
  std::string_view usage = "";
};

// The fixed words of the help and the usage errors, translated where they are used. "%s"
// stands for what is named.
struct Words {
  std::string_view usage = N_("Usage: ");
  std::string_view commands = N_("Commands:");
  std::string_view options = N_("Options:");
  std::string_view help_option = N_("show this help and exit");
  std::string_view version_option = N_("show the version and exit");
  std::string_view try_help = N_("Try '%s' for more.");
  std::string_view manual = N_("See the manual page: man %s");
  std::string_view unknown_option = N_("unknown option '%s'");
  std::string_view unexpected_argument = N_("unexpected argument '%s'");
  std::string_view option_twice = N_("option '%s' given twice");
  std::string_view option_needs_value = N_("option '%s' needs a value");
  std::string_view option_takes_no_value = N_("option '%s' takes no value");
  std::string_view no_command = N_("no command given");
  std::string_view unknown_command = N_("unknown command '%s'");
  std::string_view command_operand = N_("COMMAND [ARGUMENTS...]");
  std::string_view command_help = N_("show this help; '%s COMMAND --help' shows a command's");
};

// What a program tells about itself.
struct Program {
  std::string_view name;             // "blankdata"
  std::string_view summary;          // what the program does, one or two lines
  std::string_view details;          // more lines for --help, each ended by '\n'; may be empty
  std::vector<Option> options = {};  // its own, besides --help and --version
  std::vector<const Command*> commands = {};
  std::string_view epilogue = "";  // lines after the options (exit codes)
};

// A usage error found after the command line was read (a missing class, a bad format):
// thrown by a command, told by usage_error().
struct UsageError {
  std::string message;
};

// A command's arguments as read: the operands in order, and each option given with its value
// ("" for a switch). "--help" anywhere is kept as an option of its own.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;
  bool has(std::string_view name) const { return options.contains(name); }
  std::optional<std::string> value(std::string_view name) const;
};

// Reads arguments against the options offered: "--name value", "--name=value"; "--" ends the
// options. Anything else starting with "--" is a UsageError.
Arguments parse_arguments(std::span<const std::string> args, std::span<const Option> offered);

// What a program with commands goes on with: the command and its arguments, and the
// program's own options given before the command's name.
struct Invocation {
  const Command* command = nullptr;
  Arguments program_options;
  Arguments arguments;
};

// The command line of a program with commands (argv without the program's name): the exit
// code when it ends here (--help, --version, a command's --help, a usage error, each told),
// otherwise what to run.
std::variant<int, Invocation> read_commands(const Program& program,
                                            std::span<const std::string> args);

// The command line of a program that takes no arguments: nothing to say when there are none
// (the program goes on), else the exit code it ends with after --help, --version or a
// usage error. Only a lone --help or --version is taken.
std::optional<int> take_no_arguments(int argc, const char* const* argv, const Program& program);

// --help of the program, or of one of its commands. Returns the exit code.
int print_help(const Program& program, const Command* command = nullptr);
// --version: the name and version, the copyright and the licence. Returns the exit code.
int print_version(const Program& program);
// A usage error: "NAME: PROBLEM", the usage line (of the command, if given) and a pointer to
// --help, on standard error. Returns the exit code, 2.
int usage_error(const Program& program, const Command* command, std::string_view problem);

// A fixed word with what it names put in for its "%s".
std::string fill(std::string_view pattern, std::string_view what);

// The run-time stop as a program of the register ends with it (after its terminal is back):
// its line ("Runtime error NNN at WHERE.") and below it what failed, in the user's language
// and character set, each with the console's line end; nothing for an empty line.
void print_stop(std::string_view line, std::string_view explanation);

}  // namespace classbook::command_line
