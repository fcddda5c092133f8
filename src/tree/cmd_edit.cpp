// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// edit: a sheet, a class list or a teacher list corrected in the user's editor, and written
// back whole, under the writers' lock, only when nobody changed it meanwhile.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "register/register.hpp"
#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/lesson.hpp"
#include "tree/output.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

namespace {

// What the next record appended to the file needs at its end: a sheet's grade line and a
// teacher list go on without a line end (saves and new teachers continue them), a class
// list ends each line with one (a new student starts a new line).
enum class Kind { Sheet, ClassList, TeacherList };

// A line as the editor gets it: UTF-8, with Tab and the other control bytes as themselves
// (not as the glyphs the console shows for them), so that they come back unchanged.
std::string editor_line(std::string_view line) {
  std::string out;
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out += c;
    else
      cp866::append_utf8(out, cp866::to_unicode_table[b]);
  }
  return out;
}

// The file as the editor gets it: UTF-8, LF line ends.
std::string for_editor(std::string_view bytes) {
  std::string text;
  const RawLines raw = raw_lines(bytes);
  for (std::size_t i = 0; i < raw.lines.size(); ++i) {
    text += editor_line(raw.lines[i]);
    if (i + 1 < raw.lines.size() || raw.final_line_end) text += '\n';
  }
  return text;
}

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t") - a + 1));
}

// The lines in the form the register's records have. A sheet is its name line and one grade
// line: grades the edit put on several lines are joined by blanks, as the register's view
// would otherwise show them run together. A class list has no empty lines.
std::vector<std::string> as_records(std::vector<std::string> lines, Kind kind) {
  while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
  if (kind == Kind::ClassList)
    std::erase_if(lines, [](const std::string& l) { return trimmed(l).empty(); });
  if (kind == Kind::Sheet && lines.size() > 2) {
    std::string grades;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (const std::string part = trimmed(lines[i]); !part.empty()) grades += " " + part;
    lines.resize(1);
    if (!grades.empty()) lines.push_back(grades);
  }
  return lines;
}

// The edited text as the file holds it: code page 866, CR LF line ends, the end the file's
// kind needs. None when it holds a character code page 866 lacks.
std::optional<std::string> for_file(std::string_view edited, Kind kind) {
  const auto text = cp866::from_utf8(edited);
  if (!text) return std::nullopt;
  const std::vector<std::string> lines = as_records(raw_lines(*text).lines, kind);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    const bool last = i + 1 == lines.size();
    // A sheet of only its name line keeps that line's end, so that grades go on the next.
    const bool end = !last || kind == Kind::ClassList || (kind == Kind::Sheet && i == 0);
    if (end) out += "\r\n";
  }
  return out;
}

// The editor's copy as it left it, at most one byte more than a data file may hold; none
// when the editor took it away.
std::optional<std::string> read_copy(const std::string& path) {
  std::ifstream in(system::file_path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kLargestDataFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// Why the edited text can't become the file, so that a slip of the editor never costs a
// sheet: nothing left, a control character the register never writes (a line end aside), or
// a sheet whose first line no longer names its student. None when it may be written.
std::optional<std::string> refusal_of(std::string_view edited, Kind kind,
                                      std::string_view name_line) {
  if (edited.size() > kLargestDataFile)
    return "правка больше " + std::to_string(kLargestDataFile >> 20) + " МиБ";
  if (edited.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return std::string("правка пуста");
  int line = 1;
  for (const char c : edited) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') ++line;
    if ((b < 32 && c != '\n' && c != '\r') || b == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", b);
      return "в строке " + std::to_string(line) + " управляющий знак " + code;
    }
  }
  if (kind == Kind::Sheet) {
    const std::string first = trimmed(raw_lines(edited).lines.front());
    const auto in_cp866 = cp866::from_utf8(first);
    if (!in_cp866 || trimmed(*in_cp866) != trimmed(name_line))
      return "первая строка листа должна быть именем ученика «" + visible(utf8(name_line)) + "»";
  }
  return std::nullopt;
}

std::string temporary_copy(const std::string& text) {
  const std::optional<std::string> name = system::write_temporary_file(text, ".txt");
  if (!name) throw Refusal{"не удалось создать временный файл для правки"};
  return *name;
}

}  // namespace

int run_edit(Context& ctx, const Arguments& args) {
  const auto& pos = args.positional;
  std::string path;
  Kind kind;
  std::string klass, subject, student;  // what the file belongs to, for the journal
  if (args.has("--class-list") && args.has("--teachers"))
    throw UsageError{"--class-list и --teachers вместе не бывают"};
  if (args.has("--class-list")) {
    if (pos.size() != 1) throw UsageError{"после --class-list нужен один класс"};
    const std::string class_name = cp866_argument(pos[0], "Класс");
    require_class(ctx, class_name);
    path = reg::class_list_path(class_name);
    kind = Kind::ClassList;
    klass = class_name;
  } else if (args.has("--teachers")) {
    if (pos.size() != 1) throw UsageError{"после --teachers нужен один предмет"};
    subject = cp866_argument(pos[0], "Предмет");
    path = reg::teacher_list_path(subject);
    kind = Kind::TeacherList;
  } else {
    if (pos.size() > 3)
      throw UsageError{"лишний аргумент «" + pos[3] +
                       "»: имя с пробелом берётся в кавычки («Александров Алексей»)"};
    if (pos.size() != 3) throw UsageError{"нужны класс, предмет и имя ученика"};
    const std::string class_name = cp866_argument(pos[0], "Класс");
    require_class(ctx, class_name);
    klass = class_name;
    subject = cp866_argument(pos[1], "Предмет");
    student = cp866_argument(pos[2], "Имя");
    path = reg::subject_sheet_path(class_name, subject, student);
    kind = Kind::Sheet;
  }
  const std::optional<reg::RecordFile> before = reg::read_record_file(ctx.tree, path);
  if (!before) throw Refusal{"нет файла " + reg::shown_path(ctx.tree, path)};
  const std::string& shown = before->host_path;

  const std::string original = for_editor(before->bytes);
  const std::string copy = temporary_copy(original);
  if (!system::run_editor(copy))
    throw Refusal{"редактор завершился с ошибкой; " + shown + " не изменён, правка осталась в " +
                  copy};
  const std::optional<std::string> edited = read_copy(copy);
  if (!edited)
    throw Refusal{"редактор удалил файл правки " + visible(copy) + "; " + visible(shown) +
                  " не изменён"};
  const std::vector<std::string> lines_before = raw_lines(before->bytes).lines;
  if (const auto why =
          refusal_of(*edited, kind, lines_before.empty() ? std::string() : lines_before.front()))
    throw Refusal{*why + "; " + visible(shown) + " не изменён, правка осталась в " + visible(copy)};
  const auto bytes = for_file(*edited, kind);
  if (!bytes)
    throw Refusal{"в тексте есть знаки, которых нет в кодовой странице 866; " + shown +
                  " не изменён, правка осталась в " + copy};
  if (*bytes == before->bytes) {
    system::remove_file(copy);
    std::fprintf(ctx.out, "Без изменений: %s\n", shown.c_str());
    return 0;
  }
  bool replaced = false;
  Change change = edit_change(path, before->bytes, *bytes);
  change.class_name = utf8(klass);
  change.subject = utf8(subject);
  change.student = utf8(student);
  std::optional<std::string> journal_fault;
  try {
    // The journal line goes while the file's lock is still held, right after it.
    const EndingSignalsHeld held;
    replaced = reg::replace_record_file_then(
        ctx.tree, *before, *bytes, [&] { journal_fault = try_note_change(ctx.tree, change); });
  } catch (const reg::RuntimeStop& stop) {
    // A read-only file or a full disk: the file keeps what it held, the edit is not lost.
    throw Refusal{"не удалось записать " + shown + " (" + stop.message() +
                  "); он не тронут, правка осталась в " + copy};
  }
  if (!replaced)
    throw Refusal{shown + " изменился, пока шла правка; он не тронут, правка осталась в " + copy};
  system::remove_file(copy);
  std::fprintf(ctx.out, "Записано: %s\n", shown.c_str());
  if (journal_fault) throw Refusal{*journal_fault + "; " + visible(shown) + " записан"};
  return 0;
}

}  // namespace classbook::tree
