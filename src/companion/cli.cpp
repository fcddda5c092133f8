// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line: the program's description, the ways out, what the commands share.
#include "companion/cli.hpp"

#include <cstring>
#include <variant>

#include "companion/companion.hpp"
#include "companion/core.hpp"
#include "companion/output.hpp"
#include "companion/school.hpp"
#include "platform/command_line/command_line.hpp"
#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/i18n/i18n.hpp"
#include "platform/system/system.hpp"

namespace classbook::companion {

namespace {

constexpr std::string_view kProgram = "classbook-tree";

void print(std::FILE* f, std::string_view text, bool terminal) {
  write_text(f, text, terminal);
}

}  // namespace

const command_line::Program& program() {
  static const command_line::Program tool = [] {
    command_line::Program p{
        .name = kProgram,
        .summary = N_("The companion of the classbook register: it works on the data tree in the\n"
                      "current directory (or in DIRECTORY after --tree)."),
        .details = "",
        .options = {{"--tree", N_("DIRECTORY"),
                     N_("the data tree in DIRECTORY, not in the current one")}},
        .epilogue = N_("Exit codes: 0 done, 1 a problem found or an operation refused,\n"
                       "2 a usage error.\n"),
    };
    for (const Command& c : commands()) p.commands.push_back(&c.line);
    return p;
  }();
  return tool;
}

std::string say(std::string_view pattern, std::initializer_list<std::string_view> what) {
  std::string out;
  std::size_t next = 0;  // the argument a plain "%s" takes
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    std::size_t at = i + 1, number = 0;
    while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9')
      number = number * 10 + static_cast<std::size_t>(pattern[at++] - '0');
    const bool positional = number > 0 && at < pattern.size() && pattern[at] == '$';
    if (positional) ++at;
    if (at < pattern.size() && pattern[at] == 's' && (positional || at == i + 1)) {
      const std::size_t index = positional ? number - 1 : next++;
      if (index < what.size()) out += what.begin()[index];
      i = at;
    } else if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

std::string cp866_argument(std::string_view typed, std::string_view what) {
  // A name is typed in the terminal's set; the tree holds code page 866.
  const auto utf8 = console::utf8_from_locale(typed);
  auto text = utf8 ? cp866::from_utf8(*utf8) : std::nullopt;
  if (!text)
    throw UsageError{command_line::fill(
        command_line::fill(_("%s \"%s\" holds characters code page 866 lacks"), _(what)),
        utf8 ? *utf8 : std::string(typed))};
  return *text;
}

void progress(const Context& ctx, std::string_view what, std::size_t done, std::size_t total) {
  if (!ctx.err_is_terminal) return;
  const std::string counted = command_line::fill(
      command_line::fill(_("%s of %s"), std::to_string(done)), std::to_string(total));
  std::fprintf(ctx.err, "\r%.*s: %s", static_cast<int>(what.size()), what.data(), counted.c_str());
  if (done == total) std::fputs("\n", ctx.err);
  std::fflush(ctx.err);
}

namespace {

// The program on the tree given, or when none is, on the one the command line names.
int run_on(int argc, char** argv, const reg::DataTree* given) {
  i18n::use_the_users_language();
  // A full disk or a file-size limit must fail the write, not kill the program.
  system::fail_writes_beyond_size_limit();
  const std::vector<std::string> args = system::arguments(argc, argv);
  const auto line = command_line::read_commands(program(), args);
  if (const int* end = std::get_if<int>(&line)) return *end;
  const command_line::Invocation& invocation = std::get<command_line::Invocation>(line);
  const Command* command = nullptr;
  for (const Command& c : commands())
    if (&c.line == invocation.command) command = &c;
  // What the commands write for people reaches the terminal or the pipe in its set.
  const console::LocaleStream out(stdout), err(stderr);
  const bool out_terminal = is_terminal(stdout), err_terminal = is_terminal(stderr);
  const auto told = [&](std::string_view text) {
    std::fflush(out.get());
    std::fflush(stdout);
    print(err.get(), std::string(kProgram) + ": " + std::string(text) + "\n", err_terminal);
    std::fflush(err.get());
    return 1;
  };
  try {
    reg::DataTree tree = given ? *given
                               : reg::DataTree(system::file_path(
                                     invocation.program_options.value("--tree").value_or(".")));
    Context ctx{tree, out.get(), err.get(), today(), stdout, out_terminal, err_terminal};
    const int code = command->run(ctx, invocation.arguments);
    // A report that did not reach standard output (a full disk, a closed pipe) is no report.
    const bool sent = std::fflush(out.get()) == 0 && !std::ferror(out.get());
    if (!sent || std::fflush(stdout) != 0 || std::ferror(stdout))
      throw Refusal{std::string(_("could not write the result to standard output"))};
    std::fflush(err.get());
    return code;
  } catch (const UsageError& e) {
    std::fflush(out.get());
    return command_line::usage_error(program(), invocation.command, e.message);
  } catch (const Refusal& e) {
    return told(e.message);
  } catch (const runtime::Stop& stop) {
    return told(stop.message() + " " + stop.explanation());
  } catch (const std::exception& e) {
    return told(e.what());
  }
}

}  // namespace

int run_tree_tool(int argc, char** argv) {
  return run_on(argc, argv, nullptr);
}

int run_tree_tool(int argc, char** argv, const reg::DataTree& tree) {
  return run_on(argc, argv, &tree);
}

}  // namespace classbook::companion
