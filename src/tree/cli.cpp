// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line: the program's description, the ways out, what the commands share.
#include "tree/cli.hpp"

#include <cstring>
#include <variant>

#include "platform/command_line/command_line.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "tree/output.hpp"
#include "tree/school.hpp"
#include "tree/tree.hpp"

namespace classbook::tree {

namespace {

// Turns the process arguments into one command run over a data tree, and the way it ended into an
// exit code. program() describes the tool to the command_line parser with the list from
// commands(); run_tree_tool() parses against that description, opens the tree, builds the Context
// and calls the chosen command. A command can end early by throwing, and the handlers closing
// run_tree_tool() turn that into a message and a code. cp866_argument() and progress() are helpers
// for the commands.
constexpr std::string_view kProgram = "classbook-tree";

// Each %s is a slot for a name or value, so a rewording has to keep the slots. program() stores a
// pointer to this object, which therefore needs static storage.
constexpr command_line::Words kRussian = {
    .usage = "Использование: ",
    .commands = "Команды:",
    .options = "Параметры:",
    .help_option = "эта справка",
    .version_option = "версия программы",
    .try_help = "Подробнее: %s",
    .manual = "Руководство: man %s",
    .unknown_option = "неизвестный параметр «%s»",
    .unexpected_argument = "лишний аргумент «%s»",
    .option_twice = "параметр «%s» указан дважды",
    .option_needs_value = "после «%s» нужно значение",
    .option_takes_no_value = "параметр «%s» без значения",
    .no_command = "не указана команда",
    .unknown_command = "неизвестная команда «%s»",
    .command_operand = "КОМАНДА [АРГУМЕНТЫ…]",
    .command_help = "эта справка; «%s КОМАНДА --help» — справка по команде",
};

void print(std::FILE* f, std::string_view text) {
  write_text(f, text);
}

// What a run-time stop's code means, for the teacher reading it.
std::string stop_meaning(int code) {
  switch (code) {
    case reg::kFileNotFound:
      return "файл не найден";
    case reg::kPathNotFound:
      return "путь не найден";
    case reg::kTooManyOpenFiles:
      return "слишком много открытых файлов";
    case reg::kAccessDenied:
      return "доступ запрещён (файл только для чтения, не обычный файл или ссылка за пределы "
             "дерева)";
    case reg::kWriteFailed:
      return "запись не удалась (диск полон или файл слишком велик)";
    // A code without its own wording is shown as its number.
    default:
      return "ошибка " + std::to_string(code);
  }
}

}  // namespace

const command_line::Program& program() {
  // Built once, on the first call; later calls return the same object.
  static const command_line::Program tool = [] {
    command_line::Program p{
        .name = kProgram,
        .summary =
            "Спутник классного журнала classbook: работает с деревом данных в текущем "
            "каталоге\n(или в КАТАЛОГЕ после --tree).",
        .details = "",
        .options = {{"--tree", "КАТАЛОГ", "дерево данных в КАТАЛОГЕ, а не в текущем"}},
        .epilogue =
            "Коды выхода: 0 — готово, 1 — найдена проблема или операция отклонена,\n"
            "2 — ошибка в аргументах.\n",
        .words = &kRussian,
    };
    // These pointers lead into the vector commands() returns by reference, so its elements must
    // stay in place afterwards.
    for (const Command& c : commands()) p.commands.push_back(&c.line);
    return p;
  }();
  return tool;
}

std::string cp866_argument(std::string_view utf8, std::string_view what) {
  auto text = cp866::from_utf8(utf8);
  if (!text)
    throw UsageError{std::string(what) + " «" + std::string(utf8) +
                     "» содержит символы, которых нет в кодовой странице 866"};
  return *text;
}

void progress(const Context& ctx, std::string_view what, std::size_t done, std::size_t total) {
  // Redirected to a file, the repeated carriage returns would only be clutter, so nothing is
  // written there.
  if (!system::is_terminal(ctx.err)) return;
  std::fprintf(ctx.err, "\r%.*s: %zu из %zu", static_cast<int>(what.size()), what.data(), done,
               total);
  // The line is closed only when done reaches total: a caller that stops short leaves the next
  // message on the same line.
  if (done == total) std::fputs("\n", ctx.err);
  std::fflush(ctx.err);
}

int run_tree_tool(int argc, char** argv) {
  // A full disk or a file-size limit must fail the write, not kill the program.
  system::fail_writes_beyond_size_limit();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto line = command_line::read_commands(program(), args);
  // An int here is already the exit code: the run ends before a tree is opened.
  if (const int* end = std::get_if<int>(&line)) return *end;
  const command_line::Invocation& invocation = std::get<command_line::Invocation>(line);
  const Command* command = nullptr;
  // Compares addresses, not names: program() handed out pointers to these same `line` members.
  for (const Command& c : commands())
    if (&c.line == invocation.command) command = &c;
  try {
    // Opened inside the try, so a failure here is reported like one in the command. The Context
    // refers to the tree, which must outlive it.
    reg::DataTree tree(invocation.program_options.value("--tree").value_or("."));
    Context ctx{tree, stdout, stderr, today()};
    const int code = command->run(ctx, invocation.arguments);
    // A report that did not reach standard output (a full disk, a closed pipe) is no report.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      throw Refusal{"не удалось вывести результат на стандартный вывод"};
    return code;
  } catch (const UsageError& e) {
    return command_line::usage_error(program(), invocation.command, e.message);
  } catch (const Refusal& e) {
    // Output written so far goes out first, so that it stands before the error when both streams
    // share a terminal.
    std::fflush(stdout);
    print(stderr, std::string(kProgram) + ": " + e.message + "\n");
    return 1;
  } catch (const reg::RuntimeStop& stop) {
    std::fflush(stdout);
    print(stderr, std::string(kProgram) + ": ошибка файла — " + stop_meaning(stop.code) + " (" +
                      stop.message() + ")\n");
    return 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    print(stderr, std::string(kProgram) + ": " + e.what() + "\n");
    return 1;
  }
}

}  // namespace classbook::tree
