// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// --help, --version and the usage errors, made from a program's description.
#include <algorithm>

#include "platform/command_line/command_line.hpp"
#include "platform/command_line/output.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::command_line {

namespace {

// Only the usage line is wrapped to this width; the lists print their help lines as they were
// written.
constexpr std::size_t kLineWidth = 79;
// Where the helps of a list start at the most: options have long values, commands long
// operands and short summaries.
constexpr std::size_t kOptionsColumn = 24;
constexpr std::size_t kCommandsColumn = 30;

// Columns a UTF-8 text takes: one per character.
std::size_t width(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a five-letter Cyrillic
  // word is 5 columns though it takes 10 bytes. Padding by size() would push translated lists out
  // of line.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string option_form(const Option& o) {
  std::string form(o.name);
  if (!o.value.empty()) form += ' ' + std::string(_(o.value));
  return form;
}

// "Usage: NAME COMMAND" and what follows, wrapped under its first argument.
std::string usage_lines(const Program& p, const Command* c) {
  const Words w{};
  std::string head = std::string(_(w.usage)) + std::string(p.name);
  if (c) head += ' ' + std::string(c->name);
  // One column wider than the head, to cover the space before the first argument. With "Usage:
  // blankdata" the head is 16 columns and the indent 17. A wrapped line uses one space less,
  // because each part brings its own leading space.
  const std::string indent(width(head) + 1, ' ');
  if (c && !c->usage.empty()) {
    // Several forms, one per line, each under the first.
    std::string text;
    std::string_view rest = _(c->usage);
    bool first = true;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      // Later forms put blanks in place of the translated "Usage: ", measured in columns, so that
      // the program's name stands under itself.
      text += first ? head
                    : std::string(width(_(w.usage)), ' ') + std::string(p.name) + ' ' +
                          std::string(c->name);
      text += ' ' + std::string(line) + '\n';
      first = false;
      // The last form may end with '\n' or not: either way `rest` becomes empty and the loop
      // stops.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return text;
  }
  std::vector<std::string> parts;
  if (c) {
    if (!c->operands.empty()) parts.emplace_back(_(c->operands));
    for (const Option& o : c->options) parts.push_back('[' + option_form(o) + ']');
  } else if (p.commands.empty() && p.options.empty()) {
    // This form matches take_no_arguments(), which accepts either option only when it stands
    // alone.
    parts.emplace_back("[--help | --version]");
  } else {
    for (const Option& o : p.options) parts.push_back('[' + option_form(o) + ']');
    if (!p.commands.empty()) parts.emplace_back(_(w.command_operand));
  }
  std::string text = head;
  std::size_t column = width(head);
  for (const std::string& part : parts) {
    // The second test is true only once a part stands on the current line. Without it, a part too
    // wide for any line would first leave an empty line behind; as it is, such a part simply runs
    // past the limit.
    if (column + 1 + width(part) > kLineWidth && column > indent.size()) {
      text += '\n' + indent.substr(0, indent.size() - 1);
      column = indent.size() - 1;
    }
    text += ' ' + part;
    column += 1 + width(part);
  }
  return text + '\n';
}

// A list of "  LEFT  help" lines, the helps in one column; a help's further lines and one
// whose LEFT is too wide start at that column.
std::string listing(const std::vector<std::pair<std::string, std::string_view>>& rows,
                    std::size_t widest) {
  // The column follows the widest LEFT that fits within `widest`, counting two spaces before and
  // two after. With a limit of 24, "--format FILE" asks for column 17, while a LEFT of 21 columns
  // would need 25 and is passed over, so one long entry does not push all helps to the right.
  std::size_t column = 0;
  for (const auto& [left, help] : rows)
    if (2 + width(left) + 2 <= widest) column = std::max(column, 2 + width(left) + 2);
  // No LEFT fitted, or there are no rows: the helps start at the limit itself.
  if (column == 0) column = widest;
  std::string text;
  const std::string indent(column, ' ');
  for (const auto& [left, help] : rows) {
    std::string line = "  " + left;
    // The LEFT was too wide for the column, so it gets a line of its own and the help starts on
    // the next.
    if (width(line) + 2 > column) {
      text += line + '\n';
      line = indent;
    } else {
      line += std::string(column - width(line), ' ');
    }
    std::string_view rest = help;
    // `first` makes the body run once even for an empty help, so that the LEFT is still printed. A
    // '\n' at the end of a help adds no blank line.
    for (bool first = true; first || !rest.empty(); first = false) {
      const std::size_t end = rest.find('\n');
      if (!first) line = indent;
      text += line + std::string(rest.substr(0, end)) + '\n';
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  return text;
}

std::string options_listing(const Program& p, const std::vector<Option>& own, bool version) {
  const Words w{};
  std::vector<std::pair<std::string, std::string_view>> rows;
  for (const Option& o : own) rows.emplace_back(option_form(o), _(o.help));
  // The rows keep only a view of each help, so this string has to stay alive until listing() has
  // run. The longer wording, which mentions COMMAND --help, is for the program's own list when it
  // has commands; a command's list comes with `version` false.
  const std::string help = p.commands.empty() || !version ? std::string(_(w.help_option))
                                                          : fill(_(w.command_help), p.name);
  rows.emplace_back("--help", help);
  if (version) rows.emplace_back("--version", _(w.version_option));
  return std::string(_(w.options)) + '\n' + listing(rows, kOptionsColumn);
}

std::string program_help(const Program& p) {
  const Words w{};
  // usage_lines() ends its text with one '\n', so the second one makes the blank line before the
  // summary. The details end with their own '\n' and are parted from the next section the same
  // way.
  std::string text = usage_lines(p, nullptr) + '\n';
  text += std::string(_(p.summary)) + "\n\n";
  if (!p.details.empty()) text += std::string(_(p.details)) + '\n';
  if (!p.commands.empty()) {
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const Command* c : p.commands) {
      std::string left(c->name);
      if (!c->operands.empty()) left += ' ' + std::string(_(c->operands));
      rows.emplace_back(left, _(c->summary));
    }
    text += std::string(_(w.commands)) + '\n' + listing(rows, kCommandsColumn) + '\n';
  }
  text += options_listing(p, p.options, true);
  if (!p.epilogue.empty()) text += '\n' + std::string(_(p.epilogue));
  text += '\n' + fill(_(w.manual), p.name) + '\n';
  return text;
}

std::string command_help(const Program& p, const Command& c) {
  std::string text = usage_lines(p, &c) + '\n';
  if (!c.details.empty()) text += std::string(_(c.details)) + '\n';
  // No --version row: read_commands() takes --version only before the command's name.
  text += options_listing(p, c.options, false);
  return text;
}

}  // namespace

// Only the first "%s" is replaced, and `what` is not searched, so a "%s" typed by the user appears
// as typed. A pattern without "%s" comes back unchanged and `what` is dropped.
std::string fill(std::string_view pattern, std::string_view what) {
  const std::size_t at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  return std::string(pattern.substr(0, at)) + std::string(what) +
         std::string(pattern.substr(at + 2));
}

int print_help(const Program& program, const Command* command) {
  put(stdout, command ? command_help(program, *command) : program_help(program));
  return flushed();
}

int print_version(const Program& program) {
  std::string text(program.name);
  text += ' ';
  text += kVersion;
  text +=
      "\nCopyright (c) 2026 The classbook developers\n"
      "MIT licence: free to use, copy, change and pass on; there is NO WARRANTY.\n";
  put(stdout, text);
  return flushed();
}

int usage_error(const Program& program, const Command* command, std::string_view problem) {
  std::fflush(stdout);  // what a command printed before it found the error comes first
  std::string text(program.name);
  text += ": ";
  text += problem;
  text += '\n';
  text += usage_lines(program, command);
  std::string help(program.name);
  if (command) help += ' ' + std::string(command->name);
  // For a command the hint names it too, as in "Try 'classbook-tree report --help' for more."
  text += fill(_(Words{}.try_help), help + " --help") + '\n';
  put(stderr, text);
  return kUsageError;
}

void print_stop(std::string_view line, std::string_view explanation) {
  // An explanation is not printed without the stop's own line above it.
  if (line.empty()) return;
  put(stdout, line);  // the stop's own line is ASCII and never translated
  put(stdout, "\r\n");
  if (!explanation.empty()) {
    put(stdout, explanation);
    put(stdout, "\r\n");
  }
  std::fflush(stdout);
}

}  // namespace classbook::command_line
