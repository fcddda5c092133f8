// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line: global options, the command's name, help texts and the ways out.
#include "tree/cli.hpp"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "platform/command_line/command_line.hpp"
#include "platform/cp866/cp866.hpp"
#include "tree/school.hpp"
#include "tree/tree.hpp"

namespace classbook::tree {

namespace {

constexpr std::string_view kProgram = "classbook-tree";

constexpr std::string_view kMainHelp =
    "Использование: classbook-tree [--tree КАТАЛОГ] КОМАНДА [АРГУМЕНТЫ…]\n"
    "\n"
    "Спутник классного журнала classbook: работает с деревом данных в текущем каталоге\n"
    "(или в КАТАЛОГЕ после --tree).\n"
    "\n"
    "Команды:\n"
    "  report КЛАСС [ПРЕДМЕТ…]   оценки и средние баллы класса по предметам\n"
    "  student КЛАСС ИМЯ         один ученик по всем предметам его класса\n"
    "  check                     проверить всё дерево данных, ничего не меняя\n"
    "  import КЛАСС ФАЙЛ         записать в класс учеников из файла\n"
    "  edit КЛАСС ПРЕДМЕТ ИМЯ    исправить лист ученика в редакторе\n"
    "  backup [ФАЙЛ]             архив всего дерева (register-ГГГГ-ММ-ДД.tar.gz)\n"
    "  export                    всё дерево в JSON или CSV для другой программы\n"
    "  marks КЛАСС ПРЕДМЕТ       записи урока для всего класса за один проход\n"
    "  history [КЛАСС [ИМЯ]]     журнал изменений, внесённых classbook-tree\n"
    "\n"
    "  --help      эта справка; «classbook-tree КОМАНДА --help» — справка по команде\n"
    "  --version   версия программы\n"
    "\n"
    "Коды выхода: 0 — готово, 1 — найдена проблема или операция отклонена,\n"
    "2 — ошибка в аргументах.\n";

constexpr std::string_view kReportHelp =
    "Использование: classbook-tree report КЛАСС [ПРЕДМЕТ…] [--format text|csv|html|json]\n"
    "                                     [--output ФАЙЛ]\n"
    "\n"
    "Ученики класса (в порядке списка класса) по предметам (все каталоги предметов класса\n"
    "по алфавиту, или названные ПРЕДМЕТЫ): оценки каждого листа, число отметок, прочие\n"
    "записи (н, зач, 4+ — показываются и считаются отдельно, в средний не входят) и средний\n"
    "балл; средний ученика по предметам и средний класса по каждому предмету.\n"
    "Средние — до сотых, половина вверх (4,125 → 4,13).\n"
    "\n"
    "  --format text   таблица для терминала (по умолчанию)\n"
    "  --format csv    для электронной таблицы: UTF-8 с BOM, «;», десятичная запятая\n"
    "  --format html   одна страница для печати (A4)\n"
    "  --format json   для других программ\n"
    "  --output ФАЙЛ   записать в ФАЙЛ, а не на стандартный вывод\n";

constexpr std::string_view kStudentHelp =
    "Использование: classbook-tree student КЛАСС ИМЯ [--format text|csv|html|json]\n"
    "                                      [--output ФАЙЛ]\n"
    "\n"
    "Один ученик по всем предметам своего класса: оценки, число отметок, прочие записи и\n"
    "средний балл по каждому предмету и средний по предметам. Ученик ищется в списке\n"
    "класса; имена различаются по первым 8 буквам, регистр не важен.\n";

constexpr std::string_view kCheckHelp =
    "Использование: classbook-tree check [--format text|json]\n"
    "\n"
    "Читает всё дерево данных и перечисляет каждую проблему с путём и строкой: байты, не\n"
    "похожие на текст CP866; список класса без конца последней строки и запись учителей без\n"
    "трёх пробелов в конце; пустые и повторные строки списка класса; ученики без листа по\n"
    "предмету класса и листы учеников, которых нет в списке; имена, совпадающие в первых\n"
    "8 буквах; каталоги учителей, чьё имя не может быть 7-буквенным началом предмета;\n"
    "записи в строке оценок, не являющиеся отметками; временные файлы, оставшиеся после\n"
    "сбоя; всё, что не обычный файл и не каталог. Ничего не меняет.\n"
    "Код выхода 0, если проблем нет, иначе 1.\n";

constexpr std::string_view kImportHelp =
    "Использование: classbook-tree import КЛАСС ФАЙЛ [--subjects П1,П2…] [--dry-run]\n"
    "\n"
    "Записывает в класс учеников из текстового или CSV-файла (UTF-8 или CP866): один\n"
    "ученик в строке, за именем — его предметы через «;», «,» или табуляцию; предметы из\n"
    "--subjects добавляются каждому. Делает ровно то же, что запись ученика в classbook:\n"
    "каталоги предметов, листы с именем (существующие листы сохраняют оценки), одна\n"
    "строка в списке класса. Каталог класса и список класса должны существовать — иначе\n"
    "ничего не записывается.\n"
    "\n"
    "  --subjects П1,П2…   предметы для каждого ученика\n"
    "  --dry-run           только перечислить, что было бы сделано\n";

constexpr std::string_view kEditHelp =
    "Использование: classbook-tree edit КЛАСС ПРЕДМЕТ ИМЯ\n"
    "               classbook-tree edit --class-list КЛАСС\n"
    "               classbook-tree edit --teachers ПРЕДМЕТ\n"
    "\n"
    "Открывает лист ученика (или список класса, или список учителей предмета) в редакторе\n"
    "из $VISUAL или $EDITOR (иначе vi) как текст UTF-8 со строками через LF. Если редактор\n"
    "завершился успешно и текст изменился, записывает его обратно в CP866 со строками через\n"
    "CR LF — целиком и под той же блокировкой, что и сохранения classbook. Отказывается\n"
    "(оставляя правку в названном файле), если в тексте есть символы, которых нет в CP866,\n"
    "или если файл изменился, пока шла правка.\n";

constexpr std::string_view kBackupHelp =
    "Использование: classbook-tree backup [ФАЙЛ]\n"
    "\n"
    "Всё дерево данных одним архивом: register-ГГГГ-ММ-ДД.tar.gz в текущем каталоге, или\n"
    "ФАЙЛ (.tar.gz, .tgz или .zip — по окончанию имени). Архив снимается под блокировками\n"
    "всех каталогов, так что это целостный снимок, даже когда учителя сохраняют оценки.\n";

constexpr std::string_view kExportHelp =
    "Использование: classbook-tree export [--format json|csv] [--output ФАЙЛ] [--with-history]\n"
    "\n"
    "Всё дерево для переноса в другую систему: учителя по предметам, классы, ученики,\n"
    "листы со строками оценок и разобранными отметками. JSON по умолчанию; CSV — в том же\n"
    "виде, что и у report (UTF-8 с BOM, «;»). С --with-history — и журнал изменений,\n"
    "внесённых classbook-tree (см. history).\n";

void print(std::FILE* f, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), f);
}

std::string usage_hint(std::string_view command) {
  return "Подробнее: classbook-tree " + std::string(command) + (command.empty() ? "" : " ") +
         "--help\n";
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
    default:
      return "ошибка " + std::to_string(code);
  }
}

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"report", kReportHelp, run_report},
      {"student", kStudentHelp, run_student},
      {"check", kCheckHelp, run_check},
      {"import", kImportHelp, run_import},
      {"edit", kEditHelp, run_edit},
      {"backup", kBackupHelp, run_backup},
      {"export", kExportHelp, run_export},
      {"marks", marks_help(), run_marks},
      {"history", history_help(), run_history},
  };
  return all;
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  const auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

Arguments parse_arguments(const std::vector<std::string>& args,
                          const std::vector<OptionSpec>& known) {
  Arguments out;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || !a.starts_with("--")) {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "--help") {
      out.options["--help"] = "";
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : known)
      if (s.name == name) option = &s;
    if (!option) throw UsageError{"неизвестный параметр «" + name + "»"};
    if (out.options.contains(name)) throw UsageError{"параметр «" + name + "» указан дважды"};
    if (!option->takes_value) {
      if (eq != std::string::npos) throw UsageError{"параметр «" + name + "» без значения"};
      out.options[name] = "";
    } else if (eq != std::string::npos) {
      out.options[name] = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      out.options[name] = args[++i];
    } else {
      throw UsageError{"после «" + name + "» нужно значение"};
    }
  }
  return out;
}

bool answered_help(const Context& ctx, std::string_view command, const Arguments& args) {
  if (!args.has("--help")) return false;
  for (const Command& c : commands())
    if (c.name == command) print(ctx.out, c.help);
  return true;
}

std::string cp866_argument(std::string_view utf8, std::string_view what) {
  auto text = cp866::from_utf8(utf8);
  if (!text)
    throw UsageError{std::string(what) + " «" + std::string(utf8) +
                     "» содержит символы, которых нет в кодовой странице 866"};
  return *text;
}

void emit(const Context& ctx, const Arguments& args, const std::string& text) {
  const auto file = args.value("--output");
  if (!file) {
    print(ctx.out, text);
    return;
  }
  std::ofstream out(*file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw Refusal{"не удалось записать «" + *file + "»: " + std::strerror(errno)};
}

void progress(const Context& ctx, std::string_view what, std::size_t done, std::size_t total) {
  if (!::isatty(::fileno(ctx.err))) return;
  std::fprintf(ctx.err, "\r%.*s: %zu из %zu", static_cast<int>(what.size()), what.data(), done,
               total);
  if (done == total) std::fputs("\n", ctx.err);
  std::fflush(ctx.err);
}

int run_tree_tool(int argc, char** argv) {
  // A full disk or a file-size limit must fail the write, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string tree_dir = ".";
  std::string command_name;
  try {
    std::size_t i = 0;
    for (; i < args.size() && command_name.empty(); ++i) {
      const std::string& a = args[i];
      if (a == "--help") {
        print(stdout, kMainHelp);
        return 0;
      }
      if (a == "--version") {
        return command_line::print_version({kProgram, "", "", ""});
      }
      if (a == "--tree" || a.starts_with("--tree=")) {
        if (a == "--tree" && i + 1 == args.size())
          throw UsageError{"после «--tree» нужно значение"};
        tree_dir = a == "--tree" ? args[++i] : a.substr(7);
        continue;
      }
      if (a.starts_with("-")) throw UsageError{"неизвестный параметр «" + a + "»"};
      command_name = a;
    }
    if (command_name.empty()) throw UsageError{"не указана команда"};
    const Command* command = nullptr;
    for (const Command& c : commands())
      if (c.name == command_name) command = &c;
    if (!command) {
      const std::string unknown = command_name;
      command_name.clear();
      throw UsageError{"неизвестная команда «" + unknown + "»"};
    }
    reg::DataTree tree(tree_dir);
    Context ctx{tree, stdout, stderr, today()};
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    const int code = command->run(ctx, rest);
    // A report that did not reach standard output (a full disk, a closed pipe) is no report.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      throw Refusal{"не удалось вывести результат на стандартный вывод"};
    return code;
  } catch (const UsageError& e) {
    std::fflush(stdout);
    print(stderr, std::string(kProgram) + ": " + e.message + "\n" + usage_hint(command_name));
    return 2;
  } catch (const Refusal& e) {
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
