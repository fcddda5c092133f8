// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// marks: a lesson's entries for a whole class in one pass — typed student by student, or
// taken from a file of "name;entries" lines — each appended to the student's sheet as
// classbook's own save appends it, and noted in the tree's journal.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"
#include "companion/output.hpp"
#include "companion/school.hpp"
#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::companion {

namespace {

constexpr std::size_t kLineWidth = 79;  // the student's line fits an 80-column terminal

// The command's messages, in one place.
namespace told {
std::string lesson(std::string_view klass, std::string_view subject, std::size_t count) {
  return say(P_("Lesson: class '%s', subject '%s', %s student.\n",
                "Lesson: class '%s', subject '%s', %s students.\n", count),
             {klass, subject, std::to_string(count)}) +
         say(_("Entries parted by blanks (%s); Enter passes the student, Ctrl-D ends.\n"),
             {entries_offered()});
}
std::string no_sheet(std::string_view subject) {
  return say(_(" — no sheet in the subject '%s', passed\n"), {subject});
}
constexpr std::string_view kPrompt = "> ";
std::string again(std::string_view why) {
  return say(_("%s; once more\n"), {why});
}
std::string not_cp866() {
  return std::string(_("the line holds characters code page 866 lacks"));
}
// The first number picks the plural form; the second is only shown.
std::string given(int count, std::size_t of) {
  return say(P_("Entries given to %s student of %s.\n", "Entries given to %s students of %s.\n",
                static_cast<unsigned long>(count)),
             {std::to_string(count), std::to_string(of)});
}
std::string journal_failed(std::string_view why, std::string_view student) {
  return say(_("%s; the entries of '%s' are saved in his sheet, nothing after them is written"),
             {why, student});
}
std::string refused(std::string_view why) {
  return say(_("%s; the file is not taken, nothing was written"), {why});
}
}  // namespace told

// The students of the lesson, in the class list's order, each once by his sheet.
std::vector<std::string> lesson_students(Context& ctx, std::string_view class_name) {
  // Names that lead to one sheet count as one student and the first spelling wins, so a lesson
  // can't offer the same sheet twice. Both the typed lesson and the file check start from this
  // list.
  std::vector<std::string> out;
  for (const std::string& name : class_list(ctx.tree, class_name)) {
    if (reg::blank(name)) continue;
    const auto same = [&](const std::string& o) { return reg::same_sheet(o, name); };
    if (std::none_of(out.begin(), out.end(), same)) out.push_back(name);
  }
  return out;
}

bool has_sheet(Context& ctx, std::string_view klass, std::string_view subject,
               std::string_view student) {
  // The register reports what is missing for grades; no report means entries can be appended.
  return !reg::missing_for_grades(ctx.tree, klass, subject, student);
}

// Appends the entries to the student's sheet and notes them in the journal while the
// sheet's lock is held; what went wrong with the journal, if anything.
std::optional<std::string> write_entries(Context& ctx, std::string_view klass,
                                         std::string_view subject, std::string_view student,
                                         const std::vector<std::string>& entries) {
  std::string grades;
  // Joined by single blanks: the entries 5 and 4 become "5 4", and the journal keeps " 5 4" with
  // the blank in front.
  for (const std::string& e : entries) grades += (grades.empty() ? "" : " ") + e;
  // The change is filled in before the append so that the callback only has to note it. The
  // journal's texts are UTF-8, while the register gets the code page 866 originals.
  Change change = change_now("marks");
  change.file = utf8(reg::subject_sheet_path(klass, subject, student));
  change.class_name = utf8(klass);
  change.subject = utf8(subject);
  change.student = utf8(student);
  change.appended = utf8(" " + grades);
  std::optional<std::string> journal_fault;
  // Lives until the return, so it spans both the append and the journal note; in a narrower scope
  // it would no longer cover the pair.
  const EndingSignalsHeld held;
  // A journal fault comes back as a value and doesn't undo the append: the caller must treat the
  // entries as saved and report the fault itself.
  reg::append_grades_then(ctx.tree, klass, subject, student, grades,
                          [&] { journal_fault = try_note_change(ctx.tree, change); });
  return journal_fault;
}

// The student's line: his number, his name and the entries on his sheet, the latest ones
// when they are too many for the line.
std::string student_line(Context& ctx, std::size_t number, std::size_t count,
                         std::string_view klass, std::string_view subject,
                         std::string_view student) {
  std::string line = std::to_string(number) + "/" + std::to_string(count) + " " + utf8(student);
  const auto sheet = companion::read_sheet(ctx.tree, klass, subject, student);
  // Without a sheet or entries the line is just the number and name, such as "3/25 " and the name,
  // with no colon.
  if (!sheet || sheet->tokens.empty()) return line;
  line += ":";
  std::string shown;
  // Walks from the newest entry back and puts each in front of those already taken, so the entries
  // still read in the sheet's order.
  for (auto t = sheet->tokens.rbegin(); t != sheet->tokens.rend(); ++t) {
    const std::string more = " " + utf8(t->text) + shown;
    // The 2 keeps room for " …". With 71 columns up to the colon and entries of two columns each,
    // the third gives 71+6+2 = 79 and fits; the fourth gives 81, so the mark goes before the
    // three, and the line is 79 wide.
    if (columns(line) + columns(more) + 2 > kLineWidth) {
      shown = " …" + shown;
      break;
    }
    shown = more;
  }
  return line + shown;
}

void put(Context& ctx, std::string_view text) {
  write_text(ctx.out, text, ctx.out_is_terminal);
  // The prompt has no line end, so without the flush it could stay in the buffer while the program
  // waits for input.
  std::fflush(ctx.out);
}

// The next line typed, without its line end; none at the end of the input.
std::optional<std::string> next_line(bool& first) {
  std::optional<std::string> typed = system::read_input_line();
  if (!typed) return std::nullopt;
  std::string line = std::move(*typed);
  // Input with CRLF line ends leaves a carriage return here, which would otherwise count as part
  // of the entries.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A byte order mark can only open the input, so it is cut from the first line alone; the caller
  // keeps the flag across students for this.
  if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  first = false;
  return line;
}

// Each student's entries are written before the next is asked, so ending the input early keeps
// what was given so far. The inner loop repeats for one student until a line is accepted, is empty
// of entries, or the input ends.
int typed_lesson(Context& ctx, const std::string& klass, const std::string& subject) {
  const std::vector<std::string> students = lesson_students(ctx, klass);
  put(ctx, told::lesson(utf8(klass), utf8(subject), students.size()));
  int given = 0;
  bool first = true;
  bool ended = false;
  for (std::size_t i = 0; i < students.size() && !ended; ++i) {
    const std::string& student = students[i];
    if (!has_sheet(ctx, klass, subject, student)) {
      put(ctx, std::to_string(i + 1) + "/" + std::to_string(students.size()) + " " + utf8(student) +
                   told::no_sheet(utf8(subject)));
      continue;
    }
    put(ctx, student_line(ctx, i + 1, students.size(), klass, subject, student) + "\n");
    for (;;) {
      put(ctx, told::kPrompt);
      const auto typed = next_line(first);
      if (!typed) {
        // Moves off the prompt's line before the total, which is still printed; ending the input
        // is a normal end, with result 0.
        put(ctx, "\n");
        ended = true;
        break;
      }
      // Typed in the terminal's character set (a pipe's in the locale's too).
      const auto typed_utf8 = console::utf8_from_locale(*typed);
      // Two conversions, from the locale to UTF-8 and then to code page 866; if either fails the
      // same student is asked again and nothing is written.
      const auto text = typed_utf8 ? cp866::from_utf8(*typed_utf8) : std::nullopt;
      if (!text) {
        put(ctx, "  " + told::again(told::not_cp866()));
        continue;
      }
      const LessonLine line = lesson_line(*text);
      if (line.fault) {
        put(ctx, "  " + told::again(*line.fault));
        continue;
      }
      if (line.entries.empty()) break;  // skipped
      const auto journal_fault = write_entries(ctx, klass, subject, student, line.entries);
      // Counted before the journal fault is looked at, because the entries are in the sheet by
      // then.
      ++given;
      if (journal_fault) {
        put(ctx, told::given(given, students.size()));
        throw Refusal{told::journal_failed(*journal_fault, utf8(student))};
      }
      break;
    }
  }
  put(ctx, told::given(given, students.size()));
  return 0;
}

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  // A text of blanks and tabs alone gives an empty string. Otherwise the length is last - first +
  // 1: "  5 4 " runs from 2 to 4, three characters.
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t") - a + 1));
}

// A field as a spreadsheet may quote it: "Иванов" → Иванов, "" → ".
std::string unquoted(std::string field) {
  field = trimmed(field);
  // The size test keeps a lone quote from serving as both the opening and the closing one.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    std::string out;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      out += field[i];
      // Skips the second quote of a doubled pair, so "a""b" gives a"b. The loop stops before the
      // closing quote, so looking one ahead stays inside the field.
      if (field[i] == '"' && field[i + 1] == '"') ++i;
    }
    field = trimmed(out);
  }
  return field;
}

// One accepted line of the file; the line number, counted from 1, lets a later duplicate point
// back to it.
struct FileEntry {
  std::string student;  // as the class list spells him
  std::vector<std::string> entries;
  int line;
};

std::string read_whole(const std::string& file) {
  // Binary mode keeps the bytes as they are on disk, leaving line ends to raw_lines.
  std::ifstream in(system::file_path(file), std::ios::binary);
  if (!in) throw Refusal{say(_("could not read '%s'"), {file})};
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The file checked whole: the students' entries, or every bad line with its number and why.
std::vector<FileEntry> checked_file(Context& ctx, const std::string& file, const std::string& klass,
                                    const std::string& subject, std::vector<std::string>& faults) {
  std::string bytes = read_whole(file);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  const std::vector<std::string> listed = lesson_students(ctx, klass);
  std::vector<FileEntry> out;
  const std::vector<std::string> lines = raw_lines(bytes).lines;
  // A bad line adds one fault, the first check it fails, and the loop goes on, so one run reports
  // all bad lines. Blank lines are passed over but still counted in the numbers.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    const auto bad = [&](std::string_view why) {
      faults.push_back(file + ":" + std::to_string(number) + ": " + std::string(why));
    };
    if (trimmed(lines[i]).empty()) continue;
    const auto text = cp866::from_utf8(lines[i]);
    if (!text) {
      bad(_("not UTF-8, or characters code page 866 lacks"));
      continue;
    }
    // A semicolon anywhere in the line wins over a tab; the split is at the first one found, and
    // everything after it is the entries field.
    const std::size_t sep = text->find_first_of(text->find(';') != std::string::npos ? ";" : "\t");
    if (sep == std::string::npos) {
      bad(_("no ';' or tab between the name and the entries"));
      continue;
    }
    const std::string name = unquoted(text->substr(0, sep));
    if (name.empty()) {
      bad(_("no student's name"));
      continue;
    }
    // The name is replaced by the class list's spelling of the same sheet. That is why the
    // duplicate check below can compare plain strings: two spellings of one student have already
    // become the same name.
    const auto same = std::find_if(listed.begin(), listed.end(),
                                   [&](const std::string& l) { return reg::same_sheet(l, name); });
    if (same == listed.end()) {
      bad(say(_("'%s' is not in the class list of '%s'"), {utf8(name), utf8(klass)}));
      continue;
    }
    if (!has_sheet(ctx, klass, subject, *same)) {
      bad(say(_("'%s' has no sheet in the subject '%s'"), {utf8(*same), utf8(subject)}));
      continue;
    }
    const auto before = std::find_if(out.begin(), out.end(),
                                     [&](const FileEntry& e) { return e.student == *same; });
    if (before != out.end()) {
      bad(say(_("'%s' was on line %s already"), {utf8(*same), std::to_string(before->line)}));
      continue;
    }
    const LessonLine entries = lesson_line(unquoted(text->substr(sep + 1)));
    if (entries.fault) {
      bad(*entries.fault);
      continue;
    }
    // Kept even with no entries, so that a second line for the student is still caught and he
    // counts in the total.
    out.push_back({*same, entries.entries, number});
  }
  return out;
}

int lesson_from_file(Context& ctx, const std::string& klass, const std::string& subject,
                     const std::string& file) {
  std::vector<std::string> faults;
  const std::vector<FileEntry> entries = checked_file(ctx, file, klass, subject, faults);
  // Any fault refuses the whole file before the first write. Of three faults, two are printed here
  // and the last travels in the Refusal.
  if (!faults.empty()) {
    for (std::size_t i = 0; i + 1 < faults.size(); ++i)
      write_text(ctx.err, "classbook-tree: " + faults[i] + "\n", ctx.err_is_terminal);
    throw Refusal{told::refused(faults.back())};
  }
  int given = 0;
  for (const FileEntry& e : entries) {
    // A student listed without entries is passed over, as an empty line passes him in a typed
    // lesson.
    if (e.entries.empty()) continue;
    const auto journal_fault = write_entries(ctx, klass, subject, e.student, e.entries);
    ++given;
    // Stops at the first journal fault: this student's entries are saved, and the lines after him
    // stay unwritten.
    if (journal_fault) {
      put(ctx, told::given(given, entries.size()));
      throw Refusal{told::journal_failed(*journal_fault, utf8(e.student))};
    }
  }
  put(ctx, told::given(given, entries.size()));
  return 0;
}

}  // namespace

int run_marks(Context& ctx, const Arguments& args) {
  const auto& pos = args.positional;
  if (pos.size() != 2) throw UsageError{std::string(_("a class and a subject are needed"))};
  // The class is settled first because the subject is looked up within it; from here on the names
  // these checks return are used, not the ones typed.
  const std::string klass = require_class(ctx, cp866_argument(pos[0], N_("Class")));
  const std::string subject = require_subject(ctx, klass, cp866_argument(pos[1], N_("Subject")));
  if (const auto file = args.value("--from")) return lesson_from_file(ctx, klass, subject, *file);
  return typed_lesson(ctx, klass, subject);
}

}  // namespace classbook::companion
