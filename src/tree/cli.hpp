// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line of classbook-tree: parsed arguments, the errors that end a command, and
// the commands themselves, one routine each.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register/register.hpp"

namespace classbook::tree {

// A usage error: told on standard error, exit 2.
struct UsageError {
  std::string message;
};
// A problem that ends the command: told on standard error, exit 1.
struct Refusal {
  std::string message;
};

struct OptionSpec {
  std::string_view name;  // "--format"
  bool takes_value;
};

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;
  bool has(std::string_view name) const { return options.contains(name); }
  std::optional<std::string> value(std::string_view name) const;
};

// Parses a command's arguments: "--name value", "--name=value", "--" ends the options.
// A "--help" anywhere is kept as an option of its own.
Arguments parse_arguments(const std::vector<std::string>& args,
                          const std::vector<OptionSpec>& known);

struct Context {
  reg::DataTree& tree;
  std::FILE* out;
  std::FILE* err;
  std::string date;
};

// The code page 866 form of an argument; a usage error when it has none.
std::string cp866_argument(std::string_view utf8, std::string_view what);
// Writes the text to --output FILE or to standard output.
void emit(const Context& ctx, const Arguments& args, const std::string& text);
// Shows progress on standard error when it is a terminal.
void progress(const Context& ctx, std::string_view what, std::size_t done, std::size_t total);

// A class given on the command line: its directory and class list must exist. Returns the
// class's name as its directory spells it.
std::string require_class(Context& ctx, std::string_view class_name);
// The subject directory of the class a given subject names (its name as on the host).
std::string require_subject(Context& ctx, std::string_view class_name, std::string_view subject);
// The --format of a command, out of those it offers.
enum class Format;
Format format_option(const Arguments& args, std::string_view fallback,
                     const std::vector<std::string_view>& offered);

// The commands: each reads its arguments (without the command's name) and returns the exit
// code. `help` is the command's --help text.
struct Command {
  std::string_view name;
  std::string_view help;
  int (*run)(Context&, const std::vector<std::string>&);
};
const std::vector<Command>& commands();

int run_report(Context& ctx, const std::vector<std::string>& args);
int run_student(Context& ctx, const std::vector<std::string>& args);
int run_check(Context& ctx, const std::vector<std::string>& args);
int run_import(Context& ctx, const std::vector<std::string>& args);
int run_edit(Context& ctx, const std::vector<std::string>& args);
int run_backup(Context& ctx, const std::vector<std::string>& args);
int run_export(Context& ctx, const std::vector<std::string>& args);
int run_marks(Context& ctx, const std::vector<std::string>& args);
int run_history(Context& ctx, const std::vector<std::string>& args);
std::string_view marks_help();
std::string_view history_help();

// Whether the command's --help was asked for: prints it and says so.
bool answered_help(const Context& ctx, std::string_view command, const Arguments& args);

}  // namespace classbook::tree
