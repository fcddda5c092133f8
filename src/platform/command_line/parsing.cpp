// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading the arguments against a program's description.
#include <algorithm>

#include "platform/command_line/command_line.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::command_line {

namespace {

// The name must match in full; abbreviations are not found. The pointer leads into the caller's
// `offered` and is good only as long as that array lives.
const Option* find_option(std::span<const Option> offered, std::string_view name) {
  const auto it =
      std::find_if(offered.begin(), offered.end(), [&](const Option& o) { return o.name == name; });
  return it == offered.end() ? nullptr : &*it;
}

// One option at args[i] ("--name", "--name=value" or "--name value"), into `out`. Returns
// the index of its last argument.
std::size_t take_option(std::span<const std::string> args, std::size_t i,
                        std::span<const Option> offered, const Words& w, Arguments& out) {
  const std::string& a = args[i];
  // The first '=' splits the argument, so "--out=a=b" has the name "--out" and the value "a=b".
  // Without '=' the position is npos, and substr() takes the whole argument as the name.
  const std::size_t eq = a.find('=');
  const std::string name = a.substr(0, eq);
  const Option* option = find_option(offered, name);
  if (!option) throw UsageError{fill(_(w.unknown_option), name)};
  if (out.options.contains(name)) throw UsageError{fill(_(w.option_twice), name)};
  if (option->value.empty()) {
    if (eq != std::string::npos) throw UsageError{fill(_(w.option_takes_no_value), name)};
    out.options[name] = "";
  } else if (eq != std::string::npos) {
    out.options[name] = a.substr(eq + 1);
  } else if (i + 1 < args.size()) {
    // The next argument becomes the value whatever it looks like, even when it starts with "--".
    // The advanced index is returned so that the caller does not read the value again as an
    // argument.
    out.options[name] = args[++i];
  } else {
    throw UsageError{fill(_(w.option_needs_value), name)};
  }
  return i;
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view name) const {
  const auto it = options.find(name);
  // Nothing means the option was not given; a switch that was given yields an empty string.
  if (it == options.end()) return std::nullopt;
  return it->second;
}

Arguments parse_arguments(std::span<const std::string> args, std::span<const Option> offered) {
  const Words words{};
  Arguments out;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An argument with a single dash, such as "-" or "-x", counts as an operand here, while
    // read_commands() refuses it before the command's name.
    if (options_end || !a.starts_with("--")) {
      out.positional.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--help") {
      // Accepted without being offered, and more than once. Reading goes on, so a wrong option
      // later on is still told as a usage error instead of the help being shown.
      out.options["--help"] = "";
    } else {
      i = take_option(args, i, offered, words, out);
    }
  }
  return out;
}

std::variant<int, Invocation> read_commands(const Program& program,
                                            std::span<const std::string> args) {
  const Words w{};
  Invocation run;
  std::size_t i = 0;
  try {
    // The program's own options come before the command's name.
    for (; i < args.size() && !run.command; ++i) {
      const std::string& a = args[i];
      // Acts at once: what follows is not read, but a wrong option before it has already been
      // reported.
      if (a == "--help") return print_help(program);
      if (a == "--version") return print_version(program);
      if (a.starts_with("-")) {
        if (!a.starts_with("--")) throw UsageError{fill(_(w.unknown_option), a)};
        i = take_option(args, i, program.options, w, run.program_options);
        continue;
      }
      for (const Command* c : program.commands)
        if (c->name == a) run.command = c;
      if (!run.command) throw UsageError{fill(_(w.unknown_command), a)};
    }
    if (!run.command) throw UsageError{std::string(_(w.no_command))};
  } catch (const UsageError& e) {
    return usage_error(program, nullptr, e.message);
  }
  try {
    // The loop's ++i ran once more after the command was found, so `i` is already past its name.
    // Errors from here on show the command's usage line, those above the program's.
    run.arguments = parse_arguments(args.subspan(i), run.command->options);
  } catch (const UsageError& e) {
    return usage_error(program, run.command, e.message);
  }
  if (run.arguments.has("--help")) return print_help(program, run.command);
  return run;
}

std::optional<int> take_no_arguments(int argc, const char* const* argv, const Program& program) {
  if (argc <= 1) return std::nullopt;
  const Words w{};
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") return print_help(program);
  if (argc == 2 && first == "--version") return print_version(program);
  // With two arguments or more the lone forms above did not match, so argv[2] exists and is the
  // one too many.
  if (first == "--help" || first == "--version")
    return usage_error(program, nullptr, fill(_(w.unexpected_argument), argv[2]));
  // A lone "-" is not taken for an option and falls through to the unexpected argument.
  if (first.starts_with('-') && first.size() > 1)
    return usage_error(program, nullptr, fill(_(w.unknown_option), first));
  return usage_error(program, nullptr, fill(_(w.unexpected_argument), first));
}

}  // namespace classbook::command_line
