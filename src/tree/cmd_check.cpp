// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// check: reads the whole tree and lists every problem with its path and line. Changes
// nothing.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "register/register.hpp"
#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

namespace {

// Walks the data tree from its root and gathers what the register could not find or would misread,
// then prints the list as text or JSON. Checker does the walk: run() sorts the root's directories
// into teachers' directories and classes, a class is read list first, and the students found there
// are compared with the sheets in each subject directory. Findings of every level go through add()
// into one vector, in the order they are met, which run() hands over at the end. run_check()
// formats them and derives the exit code.
constexpr std::size_t kMaxLine = 255;
// The register looks up a subject's teachers by this many leading letters of the subject's name.
constexpr std::size_t kSubjectPrefix = 7;

struct Problem {
  std::string path;  // UTF-8, "/" between components
  int line = 0;      // 0: the file or directory as a whole
  std::string kind;
  std::string message;
};

// Good for one run: run() moves the collected problems out. The Context is held by reference and
// must outlive the checker.
class Checker {
 public:
  explicit Checker(Context& ctx) : ctx_(ctx) {}

  std::vector<Problem> run() {
    const std::vector<Entry> root = reg::tree_entries(ctx_.tree, "");
    check_entries(root, /*data_files=*/false);
    // The pointers lead into `root`, which stays unchanged for the whole run. Collecting the
    // classes first gives progress() its total.
    std::vector<const Entry*> classes;
    for (const Entry& e : root) {
      // Names that are not findable were reported by check_entries() just above; skipping them
      // also guards the dereference of e.name below.
      if (e.kind != Entry::Kind::Directory || !e.findable()) continue;
      if (reg::is_teacher_top(*e.name))
        check_teachers(e);
      else
        classes.push_back(&e);
    }
    for (std::size_t i = 0; i < classes.size(); ++i) {
      progress(ctx_, "Проверено классов", i, classes.size());
      check_class(*classes[i]);
    }
    // Closes the progress line with done equal to total. Without classes no line was begun, so
    // none is closed.
    if (!classes.empty()) progress(ctx_, "Проверено классов", classes.size(), classes.size());
    return std::move(problems_);
  }

 private:
  void add(std::string path, int line, std::string kind, std::string message) {
    problems_.push_back({std::move(path), line, std::move(kind), std::move(message)});
  }

  // What every directory's entries are checked for: leftovers of a crash, entries that are no
  // file or directory, names the register can't find, names that answer to one DOS name.
  void check_entries(const std::vector<Entry>& entries, bool data_files) {
    std::map<std::string, std::string> by_dos_name;  // name key -> first host name
    for (const Entry& e : entries) {
      const std::string& path = e.host_path;
      if (e.kind == Entry::Kind::Temporary) {
        add(path, 0, "temporary-file", "временный файл, оставшийся после сбоя записи");
        continue;
      }
      if (e.kind == Entry::Kind::Lock) continue;  // the writers' lock: it stays, and is harmless
      if (e.kind == Entry::Kind::Other) {
        add(path, 0, "not-a-regular-file",
            "не обычный файл и не каталог (или ссылка за пределы дерева данных): журнал его не "
            "откроет");
        continue;
      }
      // File names matter only in subject directories, where each file should be a student's
      // sheet. Elsewhere regular files are passed over, though leftovers and odd entries were
      // already reported above.
      if (!data_files && e.kind == Entry::Kind::Regular) continue;
      if (!e.findable()) {
        add(path, 0, "bad-name", "имя не может быть найдено журналом (нет имени DOS в CP866)");
        continue;
      }
      // emplace keeps the first entry under a key, so a third name with the same key is also
      // reported against the first. Files and directories share the one map.
      const auto [it, fresh] = by_dos_name.emplace(*reg::name_key(*e.name), e.host_name);
      if (!fresh)
        add(path, 0, "dos-name-clash",
            "то же имя DOS, что у «" + it->second + "»: журнал найдёт только одно из них");
    }
  }

  // False when the bytes are no text, so that nothing more is read into them.
  bool check_text(const std::string& path, std::string_view bytes) {
    const auto fault = text_fault(bytes);
    // At most one fault per file is reported, since text_fault() stops at the first it finds. Long
    // lines are still looked for, but do not affect the result.
    if (fault) add(path, fault->line, "not-cp866-text", fault->message);
    const RawLines raw = raw_lines(bytes);
    for (std::size_t i = 0; i < raw.lines.size(); ++i)
      if (raw.lines[i].size() > kMaxLine)
        add(path, static_cast<int>(i + 1), "long-line",
            "строка длиннее 255 знаков: журнал прочтёт только первые 255");
    return !fault;
  }

  // The regular file of the listing that a code page 866 name finds, as the register looks.
  static const Entry* find_file(const std::vector<Entry>& entries, std::string_view name) {
    // The first match wins. The result points into `entries`, so the caller has to keep that
    // vector alive.
    for (const Entry& e : entries)
      if (e.kind == Entry::Kind::Regular && e.findable() && reg::same_name(*e.name, name))
        return &e;
    return nullptr;
  }

  void check_teachers(const Entry& top) {
    const std::vector<Entry> entries = reg::tree_entries(ctx_.tree, top.host_path);
    check_entries(entries, false);
    for (const Entry& e : entries) {
      if (e.kind != Entry::Kind::Directory || !e.findable()) continue;
      const std::string key = *reg::name_key(*e.name);
      // A key of 7 characters without a dot passes; one of 8, or one with an extension, is
      // reported. The directory's contents are checked either way.
      if (key.size() > kSubjectPrefix || key.find('.') != std::string::npos)
        add(e.host_path, 0, "teacher-directory-name",
            "имя каталога учителей длиннее 7 знаков: журнал ищет учителей предмета по первым "
            "7 буквам и сюда не заглянет");
      const std::vector<Entry> inside = reg::tree_entries(ctx_.tree, e.host_path);
      check_entries(inside, false);
      const Entry* list = find_file(inside, reg::teacher_list_name());
      if (!list) {
        add(e.host_path, 0, "no-teacher-list",
            "нет списка учителей " + utf8(reg::teacher_list_name()));
        continue;
      }
      const std::string bytes = reg::record_bytes(ctx_.tree, list->host_path);
      check_text(list->host_path, bytes);
      const RawLines raw = raw_lines(bytes);
      // raw_lines() has cut off the line ends, so the three spaces must be the last characters
      // before the line end, if there is one. An empty list passes.
      if (!raw.lines.empty() && !raw.lines.back().ends_with("   "))
        add(list->host_path, static_cast<int>(raw.lines.size()), "no-final-record-end",
            "последняя запись не оканчивается тремя пробелами: следующий учитель сольётся с ней");
    }
  }

  // A student as first met in the class list: the name in code page 866 and its line, counted from
  // 1.
  struct Listed {
    std::string name;
    int line;
  };

  // The class list has to be read before the subjects, because their sheets are judged against the
  // students it names. Without a list the subject directories are not checked at all.
  void check_class(const Entry& klass) {
    const std::vector<Entry> entries = reg::tree_entries(ctx_.tree, klass.host_path);
    check_entries(entries, false);

    const Entry* list = find_file(entries, reg::class_list_name());
    if (!list) {
      add(klass.host_path, 0, "no-class-list",
          "нет списка класса " + utf8(reg::class_list_name()) + ": это не каталог класса");
      return;
    }
    const std::string& list_path = list->host_path;
    const std::string bytes = reg::record_bytes(ctx_.tree, list_path);
    check_text(list_path, bytes);
    const RawLines raw = raw_lines(bytes);
    // An empty file also has final_line_end false, hence the test for lines first.
    if (!raw.lines.empty() && !raw.final_line_end)
      add(list_path, static_cast<int>(raw.lines.size()), "no-final-line-end",
          "нет конца последней строки: следующий ученик сольётся с ней");

    // The students, each once by his sheet's DOS name.
    std::map<std::string, Listed> students;  // upper-cased sheet DOS name -> first line
    for (std::size_t i = 0; i < raw.lines.size(); ++i) {
      const int line = static_cast<int>(i + 1);
      std::string name = raw.lines[i];
      if (name.find_first_not_of(" \t") == std::string::npos) {
        add(list_path, line, "empty-line", "пустая строка в списке класса");
        continue;
      }
      const auto key = sheet_key(name);
      if (!key) {
        add(list_path, line, "bad-name",
            "имя «" + utf8(name) + "» не может быть именем листа: журнал не найдёт его листы");
        continue;
      }
      const auto [it, fresh] = students.emplace(*key, Listed{name, line});
      if (fresh) continue;
      // The same key with the same bytes is a repeated line; with other bytes it is two names
      // sharing a sheet, as ALEXANDROV and ALEXANDROVA both shorten to ALEXANDR.
      if (it->second.name == name)
        add(list_path, line, "duplicate-line",
            "«" + utf8(name) + "» уже записан в строке " + std::to_string(it->second.line));
      else
        add(list_path, line, "name-collision",
            "«" + utf8(name) + "» и «" + utf8(it->second.name) + "» (строка " +
                std::to_string(it->second.line) +
                ") совпадают в первых 8 буквах: у них один лист на двоих");
    }

    for (const Entry& subject : entries) {
      if (subject.kind != Entry::Kind::Directory || !subject.findable()) continue;
      check_subject(subject, students, list_path);
    }
  }

  // Builds the key the same way as for a sheet found on disk, so that the two can be compared
  // directly. Empty when the name makes no DOS name.
  static std::optional<std::string> sheet_key(std::string_view student) {
    return reg::name_key(std::string(student) + ".txt");
  }

  // Compares in both directions: sheets without a student are reported at the sheet, students
  // without a sheet at their line in the class list.
  void check_subject(const Entry& subject, const std::map<std::string, Listed>& students,
                     const std::string& list_path) {
    const std::vector<Entry> entries = reg::tree_entries(ctx_.tree, subject.host_path);
    check_entries(entries, true);

    // Used as a set: only the presence of a key counts.
    std::map<std::string, bool> has_sheet;
    for (const Entry& e : entries) {
      if (e.kind != Entry::Kind::Regular || !e.findable()) continue;
      const std::string key = *reg::name_key(*e.name);
      has_sheet[key] = true;
      if (!students.contains(key))
        add(e.host_path, 0, "unlisted-sheet", "лист ученика, которого нет в списке класса");
      const std::string bytes = reg::record_bytes(ctx_.tree, e.host_path);
      // Grades are parsed only in bytes that passed as text; an unlisted sheet is examined like
      // the others.
      if (check_text(e.host_path, bytes)) check_grades(e.host_path, raw_lines(bytes));
    }
    // The map is ordered by key; sorting a copy by line reports missing sheets in the order of the
    // class list.
    std::vector<std::pair<std::string, Listed>> in_order(students.begin(), students.end());
    std::sort(in_order.begin(), in_order.end(),
              [](const auto& a, const auto& b) { return a.second.line < b.second.line; });
    for (const auto& [key, listed] : in_order)
      if (!has_sheet.contains(key))
        add(list_path, listed.line, "missing-sheet",
            "у ученика «" + utf8(listed.name) + "» нет листа по предмету «" + subject.host_name +
                "»");
  }

  void check_grades(const std::string& path, const RawLines& raw) {
    int grade_lines = 0;
    // Starts at the second line: the first is not read as grades.
    for (std::size_t i = 1; i < raw.lines.size(); ++i) {
      const std::vector<Token> tokens = parse_grades(raw.lines[i]);
      if (tokens.empty()) continue;
      if (++grade_lines == 2)
        add(path, static_cast<int>(i + 1), "grades-on-several-lines",
            "оценки на нескольких строках: журнал покажет их слитно");
      std::string others;
      // Entries that are not marks are joined into one problem per line.
      for (const Token& t : tokens)
        if (!t.is_mark) others += (others.empty() ? "" : ", ") + utf8(t.text);
      if (!others.empty())
        add(path, static_cast<int>(i + 1), "not-a-mark",
            "записи, которые не являются отметками: " + others);
    }
  }

  Context& ctx_;
  std::vector<Problem> problems_;
};

}  // namespace

int run_check(Context& ctx, const Arguments& args) {
  // The arguments are judged before the tree is touched, so a usage error costs no reading.
  const Format format = format_option(args, "text", {"text", "json"});
  if (!args.positional.empty()) throw UsageError{"лишний аргумент «" + args.positional[0] + "»"};
  if (!std::filesystem::is_directory(ctx.tree.root()))
    throw Refusal{"нет каталога дерева данных «" + ctx.tree.root().string() + "»"};

  const std::vector<Problem> problems = Checker(ctx).run();
  std::string out;
  if (format == Format::Json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Problem& p : problems)
      list.push_back(
          {{"path", p.path}, {"line", p.line}, {"kind", p.kind}, {"message", p.message}});
    // A tree without problems still gives a full object, with an empty array and a count of 0.
    out = nlohmann::ordered_json{{"problems", list}, {"count", problems.size()}}.dump(2) + "\n";
  } else {
    for (const Problem& p : problems)
      out += p.path + (p.line > 0 ? ":" + std::to_string(p.line) : "") + ": " + p.message + "\n";
    out += problems.empty() ? "Проблем не найдено.\n"
                            : "Найдено проблем: " + std::to_string(problems.size()) + ".\n";
  }
  // The write's result is not tested here; run_tree_tool() checks standard output after the
  // command returns.
  std::fwrite(out.data(), 1, out.size(), ctx.out);
  // Finding problems is an exit code of 1, the same as a refusal, so scripts can test for a sound
  // tree.
  return problems.empty() ? 0 : 1;
}

}  // namespace classbook::tree
