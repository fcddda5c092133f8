// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line of classbook-tree: parsed arguments, the errors that end a command, and
// the commands themselves, one routine each.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line/command_line.hpp"
#include "register/register.hpp"

namespace classbook::companion {

// A usage error: told on standard error with the command's usage, exit 2.
using UsageError = command_line::UsageError;
// A problem that ends the command: told on standard error, exit 1.
struct Refusal {
  std::string message;
};

// A command's operands and options, as the command line library read them.
using Arguments = command_line::Arguments;

struct Context {
  reg::DataTree& tree;
  std::FILE* out;  // for people: what is written here reaches them in the terminal's set
  std::FILE* err;
  std::string date;
  std::FILE* bytes_out;  // standard output as it is, for the formats that keep UTF-8
  bool out_is_terminal;  // whether standard output, and standard error, are terminals
  bool err_is_terminal;
};

// A message (translated where it is written, see _()) with what it names put in for its "%s"
// in turn, or for "%1$s", "%2$s"... where a translation puts them in another order.
std::string say(std::string_view pattern, std::initializer_list<std::string_view> what);

// The code page 866 form of a name typed on the command line (in the terminal's set); a usage
// error when it has none. `what` names it in the message ("Class").
std::string cp866_argument(std::string_view typed, std::string_view what);
enum class Format;
// Writes the text, made in the format, to --output FILE or to standard output.
void emit(const Context& ctx, const Arguments& args, const std::string& text, Format format);
// Shows progress on standard error when it is a terminal.
void progress(const Context& ctx, std::string_view what, std::size_t done, std::size_t total);

// A class given on the command line: its directory and class list must exist. Returns the
// class's name as its directory spells it.
std::string require_class(Context& ctx, std::string_view class_name);
// The subject directory of the class a given subject names (its name as on the host).
std::string require_subject(Context& ctx, std::string_view class_name, std::string_view subject);
// The --format of a command, out of those it offers.
Format format_option(const Arguments& args, std::string_view fallback,
                     const std::vector<std::string_view>& offered);

// The commands: each gets its arguments as read against its options (its --help is answered
// before it runs) and returns the exit code. Its syntax and help stand in `line`.
struct Command {
  command_line::Command line;
  int (*run)(Context&, const Arguments&);
};
const std::vector<Command>& commands();
// classbook-tree itself: its options, help and the list of its commands.
const command_line::Program& program();

int run_report(Context& ctx, const Arguments& args);
int run_student(Context& ctx, const Arguments& args);
int run_check(Context& ctx, const Arguments& args);
int run_import(Context& ctx, const Arguments& args);
int run_edit(Context& ctx, const Arguments& args);
int run_backup(Context& ctx, const Arguments& args);
int run_export(Context& ctx, const Arguments& args);
int run_marks(Context& ctx, const Arguments& args);
int run_history(Context& ctx, const Arguments& args);

}  // namespace classbook::companion
