// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// export: the whole tree for moving to another system: teachers by subject, classes,
// students, sheets with their grade lines and parsed marks.
#include <nlohmann/json.hpp>

#include "register/register.hpp"
#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

namespace {

using Json = nlohmann::ordered_json;

// One sheet with what was read from it. The lines keep the register's own encoding, the name line
// first and the grade lines after it; only the host name is already UTF-8 and is written out
// without conversion.
struct SheetFile {
  std::string file;  // the host name, UTF-8
  std::vector<std::string> lines;
  Sheet sheet;
};

struct SubjectDir {
  std::string name;
  std::vector<SheetFile> sheets;
};

// Names and students stay in the register's encoding here, since they also serve to build paths;
// as_json and as_csv convert them on output. has_list tells a class without a list that opens from
// one whose list is empty, as students is empty in both cases.
struct ClassDir {
  std::string name;
  bool has_list = false;
  std::vector<std::string> students;
  std::vector<SubjectDir> subjects;
};

struct TeacherDir {
  std::string name;
  std::vector<std::string> teachers;
};

// Sheets are every regular file of a subject directory, read by the register's rules.
SubjectDir read_subject(Context& ctx, const std::string& class_name, const std::string& subject) {
  SubjectDir out{subject, {}};
  for (const Entry& e : reg::entries_of(ctx.tree, class_name + "\\" + subject)) {
    if (e.kind != Entry::Kind::Regular || !e.name || !e.name->ends_with(".txt")) continue;
    // Four is the length of ".txt": "Иванов.txt" gives the student "Иванов", the name read_sheet
    // takes.
    const std::string student = e.name->substr(0, e.name->size() - 4);
    const auto lines = reg::read_sheet(ctx.tree, class_name, subject, student);
    if (!lines) continue;
    SheetFile f{e.host_name, *lines, {}};
    // Parsed from the stored lines, so that the marks and the grade lines exported come from one
    // reading of the file.
    f.sheet = parse_sheet(f.lines);
    out.sheets.push_back(std::move(f));
  }
  return out;
}

// The teachers' top directory is walked with the same subjects_of as a class, each subject then
// giving its list of teachers.
std::vector<TeacherDir> read_teachers(Context& ctx) {
  std::vector<TeacherDir> out;
  for (const std::string& subject : subjects_of(ctx.tree, reg::teacher_top_name()))
    out.push_back({subject, teacher_names(ctx.tree, subject)});
  return out;
}

std::vector<ClassDir> read_classes(Context& ctx) {
  std::vector<ClassDir> out;
  const std::vector<std::string> names = classes_of(ctx.tree);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Here i counts the classes already finished: with three classes the loop reports 0, 1 and 2,
    // and the call after it reports 3 of 3. With no classes nothing is reported.
    progress(ctx, "Прочитано классов", i, names.size());
    ClassDir c;
    c.name = names[i];
    c.has_list = reg::can_open(ctx.tree, reg::class_list_path(c.name));
    if (c.has_list) c.students = class_list(ctx.tree, c.name);
    for (const std::string& s : subjects_of(ctx.tree, c.name))
      c.subjects.push_back(read_subject(ctx, c.name, s));
    out.push_back(std::move(c));
  }
  if (!names.empty()) progress(ctx, "Прочитано классов", names.size(), names.size());
  return out;
}

// Starts as an explicit array, because a default Json is null and an empty list would then be
// written as null instead of [].
Json utf8_list(const std::vector<std::string>& names) {
  Json out = Json::array();
  for (const auto& n : names) out.push_back(utf8(n));
  return out;
}

std::string as_json(const std::vector<TeacherDir>& teachers, const std::vector<ClassDir>& classes) {
  Json t = Json::array();
  for (const TeacherDir& d : teachers)
    t.push_back({{"subject", utf8(d.name)}, {"teachers", utf8_list(d.teachers)}});
  Json c = Json::array();
  for (const ClassDir& k : classes) {
    Json subjects = Json::array();
    for (const SubjectDir& s : k.subjects) {
      Json sheets = Json::array();
      for (const SheetFile& f : s.sheets) {
        // Splitting the tokens loses how marks and other entries were interleaved; grade_lines
        // still holds that order.
        Json marks = Json::array(), others = Json::array();
        for (const Token& tok : f.sheet.tokens) {
          if (tok.is_mark)
            marks.push_back(tok.value);
          else
            others.push_back(utf8(tok.text));
        }
        // Skips the name line: three lines give two grade lines, one line gives none. With no
        // lines the start must stay at begin(), as a step past the end is undefined.
        const std::vector<std::string> grade_lines(f.lines.begin() + (f.lines.empty() ? 0 : 1),
                                                   f.lines.end());
        // A braced list of pairs that each start with a string becomes a JSON object, and
        // ordered_json keeps the members in the order written here.
        sheets.push_back({{"file", f.file},
                          {"name", utf8(f.sheet.name_line)},
                          {"grade_lines", utf8_list(grade_lines)},
                          {"marks", marks},
                          {"others", others}});
      }
      subjects.push_back({{"subject", utf8(s.name)}, {"sheets", sheets}});
    }
    c.push_back({{"class", utf8(k.name)},
                 {"class_list", k.has_list},
                 {"students", utf8_list(k.students)},
                 {"subjects", subjects}});
  }
  return Json{{"teachers", t}, {"classes", c}}.dump(2) + "\n";
}

// One record a teacher, a student of a class list and a sheet, as the reports' CSV is made.
std::string as_csv(const std::vector<TeacherDir>& teachers, const std::vector<ClassDir>& classes) {
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
  std::string out = "\xEF\xBB\xBF";
  auto record = [&out](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + csv_field(fields[i]);
    out += "\r\n";
  };
  auto joined = [](const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : " ") + i;
    return s;
  };
  // The column order for all records below: each fills eight fields, with empty strings where a
  // column does not apply, so that the columns stay aligned.
  record({"Запись", "Класс", "Предмет", "Имя", "Файл", "Строка оценок", "Отметки", "Прочие"});
  for (const TeacherDir& d : teachers)
    for (const std::string& t : d.teachers)
      record({"учитель", "", utf8(d.name), utf8(t), "", "", "", ""});
  for (const ClassDir& k : classes) {
    // has_list has no column, so a class with neither listed students nor sheets leaves no record
    // here, though the JSON still names it.
    for (const std::string& s : k.students)
      record({"ученик", utf8(k.name), "", utf8(s), "", "", "", ""});
    for (const SubjectDir& s : k.subjects)
      for (const SheetFile& f : s.sheets) {
        std::vector<std::string> marks, others, lines;
        // The conditional picks one of the two vectors itself, not a copy. Marks go out as their
        // text here, where the JSON has their numeric value.
        for (const Token& t : f.sheet.tokens) (t.is_mark ? marks : others).push_back(utf8(t.text));
        for (std::size_t i = 1; i < f.lines.size(); ++i) lines.push_back(utf8(f.lines[i]));
        record({"лист", utf8(k.name), utf8(s.name), utf8(f.sheet.name_line), f.file, joined(lines),
                joined(marks), joined(others)});
      }
  }
  return out;
}

}  // namespace

// The arguments are checked before the tree is read, and the whole tree is read before emit is
// called, so an exception on the way leaves no half-written export.
int run_export(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "json", {"json", "csv"});
  if (!args.positional.empty()) throw UsageError{"лишний аргумент «" + args.positional[0] + "»"};
  const std::vector<TeacherDir> teachers = read_teachers(ctx);
  const std::vector<ClassDir> classes = read_classes(ctx);
  emit(ctx, args, format == Format::Json ? as_json(teachers, classes) : as_csv(teachers, classes));
  return 0;
}

}  // namespace classbook::tree
