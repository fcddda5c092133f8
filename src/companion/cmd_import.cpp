// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// import: registers a whole class from a text or CSV file, exactly as registering each
// student in classbook does.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"
#include "companion/school.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::companion {

namespace {

// classbook reads at most 126 typed characters, and "1" alone ends its list of subjects.
constexpr std::size_t kLongestTyped = 126;
constexpr std::string_view kEndOfSubjects = "1";

struct Student {
  std::string name;  // code page 866
  std::vector<std::string> subjects;
  int line;
};

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// The fields of a line: split at ";" when it has one, else at Tab, else at ","; a field in
// double quotes may hold the separator, and "" is a quote.
std::vector<std::string> fields_of(std::string_view line) {
  const char sep = line.find(';') != std::string_view::npos    ? ';'
                   : line.find('\t') != std::string_view::npos ? '\t'
                                                               : ',';
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == sep) {
      out.push_back(trimmed(field));
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(trimmed(field));
  return out;
}

// The file as code page 866 lines: UTF-8 (with or without its byte order mark) when it is
// valid UTF-8, code page 866 otherwise.
std::vector<std::string> file_lines(const std::string& file) {
  std::ifstream in(system::file_path(file), std::ios::binary);
  if (!in) throw Refusal{say(_("could not read '%s'"), {file})};
  std::ostringstream all;
  all << in.rdbuf();
  std::string bytes = all.str();
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size() && utf8;) {
    const auto d = cp866::decode_utf8(std::string_view(bytes).substr(i));
    utf8 = d.length > 0;
    i += d.length;
  }
  std::vector<std::string> lines = raw_lines(bytes).lines;
  if (!utf8) return lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto text = cp866::from_utf8(lines[i]);
    if (!text)
      throw Refusal{file + ":" + std::to_string(i + 1) + ": " +
                    std::string(_("characters code page 866 lacks; nothing was written"))};
    lines[i] = std::move(*text);
  }
  return lines;
}

std::vector<std::string> subjects_option(const Arguments& args) {
  std::vector<std::string> out;
  const auto list = args.value("--subjects");
  if (!list) return out;
  for (const std::string& s : fields_of(cp866_argument(*list, N_("List of subjects"))))
    if (!s.empty()) out.push_back(s);
  return out;
}

// Every name must be one classbook could have typed and that names a place in the tree.
void require_usable(const std::string& file, const Student& s) {
  const auto at = file + ":" + std::to_string(s.line) + ": ";
  if (s.name.size() > kLongestTyped || !reg::name_key(s.name + ".txt"))
    throw Refusal{at +
                  say(_("the name '%s' can't name a sheet; nothing was written"), {utf8(s.name)})};
  for (const std::string& subject : s.subjects)
    if (subject.size() > kLongestTyped || subject == kEndOfSubjects || !reg::name_key(subject))
      throw Refusal{at + say(_("'%s' can't name a subject; nothing was written"), {utf8(subject)})};
}

// Two students whose names agree in their first 8 letters would share one sheet: such a
// pair, in the file or beside the class list, is refused before anything is written.
void require_own_sheets(Context& ctx, const std::string& class_name, const std::string& file,
                        const std::vector<Student>& students) {
  std::vector<std::string> names =
      reg::read_class_list(ctx.tree, class_name).value_or(std::vector<std::string>{});
  for (const Student& s : students) {
    const auto other = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
      return reg::same_sheet(n, s.name) && !reg::same_student(n, s.name);
    });
    if (other != names.end())
      throw Refusal{file + ":" + std::to_string(s.line) + ": " +
                    say(_("'%s' and '%s' agree in their first 8 letters: they would share one "
                          "sheet; nothing was written"),
                        {utf8(s.name), utf8(*other)})};
    names.push_back(s.name);
  }
}

// What was done before the student whose registration failed.
void tell_done_before(Context& ctx, const std::string& done) {
  const std::string told = std::string(_("Done before him:\n")) +
                           (done.empty() ? "  " + std::string(_("nothing")) + "\n" : done);
  std::fwrite(told.data(), 1, told.size(), ctx.out);
}

}  // namespace

int run_import(Context& ctx, const Arguments& args) {
  if (args.positional.size() != 2)
    throw UsageError{std::string(_("a class and a file are needed"))};
  const std::string class_name = cp866_argument(args.positional[0], N_("Class"));
  const std::string& file = args.positional[1];
  const std::vector<std::string> common = subjects_option(args);
  const bool dry_run = args.has("--dry-run");

  std::vector<Student> students;
  const std::vector<std::string> lines = file_lines(file);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = fields_of(lines[i]);
    if (fields.empty() || fields[0].empty()) continue;
    Student s{fields[0], {}, static_cast<int>(i + 1)};
    for (std::size_t k = 1; k < fields.size(); ++k)
      if (!fields[k].empty()) s.subjects.push_back(fields[k]);
    for (const std::string& c : common)
      if (std::find(s.subjects.begin(), s.subjects.end(), c) == s.subjects.end())
        s.subjects.push_back(c);
    require_usable(file, s);
    students.push_back(std::move(s));
  }
  require_class(ctx, class_name);
  require_own_sheets(ctx, class_name, file, students);

  std::set<std::string> planned_dirs, planned_sheets;
  std::string out;
  const std::vector<std::string> none;
  std::vector<std::string> added;  // the class-list lines this file makes, in dry runs too
  for (const Student& s : students) {
    const std::string done = out;  // what the students before him got
    const reg::Enrolment plan = reg::plan_enrolment(ctx.tree, class_name, s.name, s.subjects);
    // Shown as made, cut to their DOS names, so that two spellings of one file show once.
    for (const std::string& d : plan.new_subject_dirs)
      if (const std::string shown = reg::shown_path(ctx.tree, d); planned_dirs.insert(shown).second)
        out += "  " + say(_("directory %s"), {shown}) + "\n";
    for (const std::string& f : plan.new_sheets)
      if (const std::string shown = reg::shown_path(ctx.tree, f);
          planned_sheets.insert(shown).second)
        out += "  " + say(_("sheet     %s"), {shown}) + "\n";
    // The class list as it is, and as the lines this file adds before him make it.
    std::vector<std::string> listed = reg::read_class_list(ctx.tree, class_name).value_or(none);
    listed.insert(listed.end(), added.begin(), added.end());
    const auto same = std::find_if(listed.begin(), listed.end(), [&](const std::string& n) {
      return reg::same_sheet(n, s.name);
    });
    if (same == listed.end()) {
      out += "  " + say(_("line      '%s' in the class list"), {utf8(s.name)}) + "\n";
      added.push_back(s.name);
    }
    if (dry_run) continue;
    try {
      // Checked again under the class's lock: another program may have listed a student
      // with his sheet since.
      if (const auto missing = reg::enrol_student(ctx.tree, class_name, s.name, s.subjects)) {
        tell_done_before(ctx, done);
        const std::string why =
            missing->what == reg::Missing::What::SameSheet
                ? say(_("'%s', registered just now, agrees with him in the first 8 letters"),
                      {utf8(missing->within)})
                : std::string(_("the tree changed while it was written"));
        throw Refusal{file + ":" + std::to_string(s.line) + ": " +
                      say(_("'%s' is not registered: %s; the students of the lines above are "
                            "registered, those below are not"),
                          {utf8(s.name), why})};
      }
      if (const auto journal_fault = note_enrolment(ctx.tree, class_name, s.name, plan))
        throw Refusal{file + ":" + std::to_string(s.line) + ": " +
                      say(_("'%s' is registered, but %s; the lines below are not"),
                          {utf8(s.name), *journal_fault})};
    } catch (const runtime::Stop& stop) {
      // The environment failed (a full disk, a read-only file): say how far it got.
      tell_done_before(ctx, done);
      throw Refusal{file + ":" + std::to_string(s.line) + ": " +
                    say(_("'%s' is registered only in part (%s); the students of the lines above "
                          "are registered, those below are not"),
                        {utf8(s.name), stop.message() + " " + stop.explanation()})};
    }
  }
  const std::string heading(dry_run ? _("To be done (a trial, nothing written):\n") : _("Done:\n"));
  out = heading + (out.empty() ? "  " + std::string(_("nothing new")) + "\n" : out) +
        say(P_("%s student in the file.\n", "%s students in the file.\n", students.size()),
            {std::to_string(students.size())});
  std::fwrite(out.data(), 1, out.size(), ctx.out);
  return 0;
}

}  // namespace classbook::companion
