// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// edit: a sheet, a class list or a teacher list corrected in the user's editor, and written
// back whole, under the writers' lock, only when nobody changed it meanwhile.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"
#include "companion/output.hpp"
#include "companion/school.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::companion {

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
    return say(_("the edit is larger than %s MiB"), {std::to_string(kLargestDataFile >> 20)});
  if (edited.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return std::string(_("the edit is empty"));
  int line = 1;
  for (const char c : edited) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') ++line;
    if ((b < 32 && c != '\n' && c != '\r') || b == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", b);
      return say(_("line %s holds the control character %s"), {std::to_string(line), code});
    }
  }
  if (kind == Kind::Sheet) {
    const std::string first = trimmed(raw_lines(edited).lines.front());
    const auto in_cp866 = cp866::from_utf8(first);
    if (!in_cp866 || trimmed(*in_cp866) != trimmed(name_line))
      return say(_("the sheet's first line must be the student's name '%s'"),
                 {visible(utf8(name_line))});
  }
  return std::nullopt;
}

std::string temporary_copy(const std::string& text) {
  const std::optional<std::string> name = system::write_temporary_file(text, ".txt");
  if (!name) throw Refusal{std::string(_("could not make a temporary file for the edit"))};
  return *name;
}

}  // namespace

int run_edit(Context& ctx, const Arguments& args) {
  const auto& pos = args.positional;
  std::string path;
  Kind kind;
  std::string klass, subject, student;  // what the file belongs to, for the journal
  if (args.has("--class-list") && args.has("--teachers"))
    throw UsageError{std::string(_("--class-list and --teachers don't go together"))};
  if (args.has("--class-list")) {
    if (pos.size() != 1) throw UsageError{std::string(_("--class-list takes one class"))};
    const std::string class_name = cp866_argument(pos[0], N_("Class"));
    require_class(ctx, class_name);
    path = reg::class_list_path(class_name);
    kind = Kind::ClassList;
    klass = class_name;
  } else if (args.has("--teachers")) {
    if (pos.size() != 1) throw UsageError{std::string(_("--teachers takes one subject"))};
    subject = cp866_argument(pos[0], N_("Subject"));
    path = reg::teacher_list_path(subject);
    kind = Kind::TeacherList;
  } else {
    if (pos.size() > 3)
      throw UsageError{say(_("unexpected argument '%s': a name with a blank goes in quotes "
                             "(\"Ivanov Ivan\")"),
                           {pos[3]})};
    if (pos.size() != 3)
      throw UsageError{std::string(_("a class, a subject and a student's name are needed"))};
    const std::string class_name = cp866_argument(pos[0], N_("Class"));
    require_class(ctx, class_name);
    klass = class_name;
    subject = cp866_argument(pos[1], N_("Subject"));
    student = cp866_argument(pos[2], N_("Name"));
    path = reg::subject_sheet_path(class_name, subject, student);
    kind = Kind::Sheet;
  }
  const std::optional<reg::RecordFile> before = reg::read_record_file(ctx.tree, path);
  if (!before) throw Refusal{say(_("no file %s"), {reg::shown_path(ctx.tree, path)})};
  const std::string& shown = before->host_path;

  const std::string original = for_editor(before->bytes);
  const std::string copy = temporary_copy(original);
  if (!system::run_editor(copy))
    throw Refusal{say(_("the editor ended with an error; %s is unchanged, the edit is kept in %s"),
                      {shown, copy})};
  const std::optional<std::string> edited = read_copy(copy);
  if (!edited)
    throw Refusal{say(_("the editor removed the edit's file %s; %s is unchanged"),
                      {visible(copy), visible(shown)})};
  const std::vector<std::string> lines_before = raw_lines(before->bytes).lines;
  if (const auto why =
          refusal_of(*edited, kind, lines_before.empty() ? std::string() : lines_before.front()))
    throw Refusal{say(_("%s; %s is unchanged, the edit is kept in %s"),
                      {*why, visible(shown), visible(copy)})};
  const auto bytes = for_file(*edited, kind);
  if (!bytes)
    throw Refusal{say(_("%s; %s is unchanged, the edit is kept in %s"),
                      {_("the text holds characters code page 866 lacks"), shown, copy})};
  if (*bytes == before->bytes) {
    system::remove_file(copy);
    std::fputs(say(_("Unchanged: %s\n"), {shown}).c_str(), ctx.out);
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
  } catch (const runtime::Stop& stop) {
    // A read-only file or a full disk: the file keeps what it held, the edit is not lost.
    throw Refusal{say(_("could not write %s (%s); it is untouched, the edit is kept in %s"),
                      {shown, stop.message() + " " + stop.explanation(), copy})};
  }
  if (!replaced)
    throw Refusal{say(_("%s changed while it was edited; it is untouched, the edit is kept in %s"),
                      {shown, copy})};
  system::remove_file(copy);
  std::fputs(say(_("Written: %s\n"), {shown}).c_str(), ctx.out);
  if (journal_fault) throw Refusal{say(_("%s; %s is written"), {*journal_fault, visible(shown)})};
  return 0;
}

}  // namespace classbook::companion
