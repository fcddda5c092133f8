// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// export: the whole tree for moving to another system: teachers by subject, classes,
// students, sheets with their grade lines and parsed marks.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"
#include "companion/output.hpp"
#include "companion/school.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"

namespace classbook::companion {

namespace {

using Json = nlohmann::ordered_json;

// A sheet of a subject directory: every findable regular file there, read by the register's
// rules, whoever its name line names. Written out as soon as it is read: its room (and that
// of its lines, views into the bytes read) is kept for the next.
struct SheetFile {
  std::string_view file;  // the host name, UTF-8
  std::vector<std::string_view> lines;
  Sheet sheet;
};

// One class's heading: what is written before its subjects.
struct ClassHeading {
  std::string name;
  bool has_list = false;
  std::vector<std::string> students;
};

struct TeacherDir {
  std::string name;
  std::vector<std::string> teachers;
};

std::vector<TeacherDir> read_teachers(Context& ctx, const Listing& root) {
  std::vector<TeacherDir> out;
  for (const Entry* top : root.directories()) {
    if (!reg::is_teacher_top(*top->name)) continue;
    const Listing subjects(ctx.tree, top->host_path);
    for (const Entry* dir : subjects.directories()) {
      const Listing inside(ctx.tree, dir->host_path);
      const Entry* list = record_in(inside, reg::teacher_list_path(*dir->name), 2);
      TeacherDir t{*dir->name, {}};
      if (list && list->kind == Entry::Kind::Regular)
        t.teachers = teacher_records(data_bytes_or_refuse(inside, *list));
      out.push_back(std::move(t));
    }
    break;  // the register reads one teachers' directory
  }
  return out;
}

Json utf8_list(const std::vector<std::string>& names) {
  Json out = Json::array();
  for (const auto& n : names) out.push_back(utf8(n));
  return out;
}

std::string dumped(const Json& j) {
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string teachers_json(const std::vector<TeacherDir>& teachers) {
  Json t = Json::array();
  for (const TeacherDir& d : teachers)
    t.push_back({{"subject", utf8(d.name)}, {"teachers", utf8_list(d.teachers)}});
  return dumped(t);
}

// A JSON string of a UTF-8 text, control characters escaped: written by hand, as a class's
// thousands of sheets would cost more as a document built and then dumped.
void add_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// The same for a code page 866 text, turned into UTF-8 on the way (no character above ASCII
// needs an escape), written through a pointer into room for the longest it can get: every
// name and mark of the school passes here.
void add_cp866_string(std::string& out, std::string_view cp866_text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  out.resize(start + 2 + 6 * cp866_text.size());
  char* at = out.data() + start;
  *at++ = '"';
  for (const char c : cp866_text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20) {
      at = std::copy_n("\\u00", 4, at);
      *at++ = kHex[b >> 4];
      *at++ = kHex[b & 0xF];
      continue;
    }
    if (c == '"' || c == '\\') *at++ = '\\';
    const cp866::Utf8Bytes& u = cp866::utf8_table[b];
    at[0] = u.bytes[0];
    at[1] = u.bytes[1];
    at[2] = u.bytes[2];
    at += u.length;
  }
  *at++ = '"';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

template <typename Each>
void add_list(std::string& out, std::size_t count, Each each) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    each(i);
  }
  out += ']';
}

// The class's JSON object, piece by piece at the end of `out`: its heading, then each
// subject's sheets as they are read, then its end.
void add_class_json_heading(std::string& out, const ClassHeading& k) {
  out += "{\"class\": ";
  add_cp866_string(out, k.name);
  out += ",\n \"class_list\": ";
  out += k.has_list ? "true" : "false";
  out += ",\n \"students\": ";
  add_list(out, k.students.size(), [&](std::size_t i) { add_cp866_string(out, k.students[i]); });
  out += ",\n \"subjects\": [";
}

void add_subject_json_start(std::string& out, std::string_view subject, bool first) {
  out += first ? "\n  {\"subject\": " : ",\n  {\"subject\": ";
  add_cp866_string(out, subject);
  out += ", \"sheets\": [";
}

void add_sheet_json(std::string& out, const SheetFile& f, bool first) {
  out += first ? "\n   {\"file\": " : ",\n   {\"file\": ";
  add_json_string(out, f.file);
  out += ", \"name\": ";
  add_cp866_string(out, f.sheet.name_line);
  out += ", \"grade_lines\": ";
  const std::size_t from = f.lines.empty() ? 0 : 1;
  add_list(out, f.lines.size() - from,
           [&](std::size_t i) { add_cp866_string(out, f.lines[from + i]); });
  const auto add_tokens = [&](bool marks) {
    out += '[';
    bool first_token = true;
    for (const Token& t : f.sheet.tokens) {
      if (t.is_mark != marks) continue;
      if (!first_token) out += ", ";
      first_token = false;
      if (marks) {
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, t.value).ptr);
      } else {
        add_cp866_string(out, t.text);
      }
    }
    out += ']';
  };
  out += ", \"marks\": ";
  add_tokens(true);
  out += ", \"others\": ";
  add_tokens(false);
  out += '}';
}

// One record a teacher, a student of a class list and a sheet, as the reports' CSV is made.
std::string csv_record(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + csv_field(fields[i]);
  return out + "\r\n";
}

std::string teachers_csv(const std::vector<TeacherDir>& teachers) {
  std::string out = "\xEF\xBB\xBF" + csv_record({"Запись", "Класс", "Предмет", "Имя", "Файл",
                                                 "Строка оценок", "Отметки", "Прочие"});
  for (const TeacherDir& d : teachers)
    for (const std::string& t : d.teachers)
      out += csv_record({"учитель", "", utf8(d.name), utf8(t), "", "", "", ""});
  return out;
}

// One record of a class's CSV, its fields added one by one straight to the output: a class
// of forty students has six hundred sheets.
class CsvRecord {
 public:
  CsvRecord(std::string& out, std::string (&scratch)[2])
      : out_(out), scratch_(scratch[0]), joined_(scratch[1]) {}
  CsvRecord& field(std::string_view utf8_text) {
    if (!first_) out_ += ';';
    first_ = false;
    append_csv_field(out_, utf8_text);
    return *this;
  }
  CsvRecord& cp866_field(std::string_view cp866_text) {
    scratch_.clear();
    cp866::append_as_utf8(scratch_, cp866_text);
    return field(scratch_);
  }
  // The texts in UTF-8, a blank between each and the one before once anything is there.
  template <typename Texts>
  CsvRecord& joined_field(const Texts& texts) {
    joined_.clear();
    for (const std::string_view t : texts) {
      if (!joined_.empty()) joined_ += ' ';
      joined_ += t;
    }
    return cp866_field(joined_);
  }
  // The tokens' texts that are marks (or those that are not), joined the same way.
  CsvRecord& tokens_field(const std::vector<Token>& tokens, bool marks) {
    joined_.clear();
    for (const Token& t : tokens) {
      if (t.is_mark != marks) continue;
      if (!joined_.empty()) joined_ += ' ';
      joined_ += t.text;
    }
    return cp866_field(joined_);
  }
  void end() { out_ += "\r\n"; }

 private:
  std::string& out_;
  std::string& scratch_;  // a field in UTF-8
  std::string& joined_;   // texts joined in code page 866, before they are turned into UTF-8
  bool first_ = true;
};

// The class's CSV records, piece by piece at the end of `out`: its students, then each sheet
// as it is read.
void add_class_csv_heading(std::string& out, const ClassHeading& k, std::string (&scratch)[2]) {
  for (const std::string& s : k.students)
    CsvRecord(out, scratch)
        .field("ученик")
        .cp866_field(k.name)
        .field("")
        .cp866_field(s)
        .field("")
        .field("")
        .field("")
        .field("")
        .end();
}

void add_sheet_csv(std::string& out, std::string_view class_name, std::string_view subject,
                   const SheetFile& f, std::string (&scratch)[2]) {
  const std::size_t from = f.lines.empty() ? 0 : 1;
  CsvRecord(out, scratch)
      .field("лист")
      .cp866_field(class_name)
      .cp866_field(subject)
      .cp866_field(f.sheet.name_line)
      .field(f.file)
      .joined_field(std::span(f.lines).subspan(from))
      .tokens_field(f.sheet.tokens, true)
      .tokens_field(f.sheet.tokens, false)
      .end();
}

// Reads one class and adds it to the end of `out` as it goes, sheet by sheet, so that no
// more than one sheet of it is held.
class ClassExport {
 public:
  ClassExport(Context& ctx, bool json) : ctx_(ctx), json_(json) {}

  void add(std::string& out, const Entry& entry) {
    const ClassDir klass = list_class(ctx_.tree, entry);
    ClassHeading k;
    k.name = klass.name;
    if (const Entry* list = klass.class_list()) {
      k.has_list = true;
      k.students = class_list_names(data_bytes_or_refuse(klass.listing, *list));
    }
    if (json_)
      add_class_json_heading(out, k);
    else
      add_class_csv_heading(out, k, scratch_);
    bool first_subject = true;
    for (const Entry* subject : klass.subjects()) {
      if (json_) add_subject_json_start(out, *subject->name, first_subject);
      first_subject = false;
      const Listing sheets(ctx_.tree, subject->host_path);
      bool first_sheet = true;
      for (const Entry& e : sheets.entries()) {
        if (e.kind != Entry::Kind::Regular || !e.findable()) continue;
        sheet_.file = e.host_name;
        read_sheet_lines(data_bytes_or_refuse(sheets, e), sheet_.sheet, sheet_.lines);
        if (json_)
          add_sheet_json(out, sheet_, first_sheet);
        else
          add_sheet_csv(out, k.name, *subject->name, sheet_, scratch_);
        first_sheet = false;
      }
      if (json_) out += "]}";
    }
    if (json_) out += "]}";
  }

 private:
  Context& ctx_;
  bool json_;
  SheetFile sheet_;
  std::string scratch_[2];  // the CSV records' room, kept from one to the next
};

}  // namespace

int run_export(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "json", {"json", "csv"});
  if (!args.positional.empty())
    throw UsageError{say(_("unexpected argument '%s'"), {args.positional[0]})};
  const bool json = format == Format::Json;
  const Listing root(ctx.tree, "");
  Output out(ctx, args, format);
  const std::vector<TeacherDir> teachers = read_teachers(ctx, root);
  out.write(json ? "{\n\"teachers\": " + teachers_json(teachers) + ",\n\"classes\": [\n"
                 : teachers_csv(teachers));
  // Class by class: each is written as soon as it is read, and let go.
  const std::vector<const Entry*> classes = class_entries(root);
  std::string text;  // one buffer for every class, written out and emptied
  ClassExport exporter(ctx, json);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    progress(ctx, _("Classes read"), i, classes.size());
    text.clear();
    if (json && i) text += ",\n";
    exporter.add(text, *classes[i]);
    out.write(text);
  }
  if (!classes.empty()) progress(ctx, _("Classes read"), classes.size(), classes.size());
  // The journal of changes, when asked for: its changes as history gives them.
  if (args.has("--with-history")) {
    const JournalRead history = tree_journal(ctx.tree);
    if (json) {
      out.write("\n],\n\"history\": " + dumped(Json::parse(changes_json_text(history.changes))) +
                "\n}\n");
    } else {
      for (const Change& c : history.changes)
        out.write(csv_record(
            {"изменение", c.class_name, c.subject, c.student, c.file, change_summary(c), "", ""}));
    }
  } else if (json) {
    out.write("\n]}\n");
  }
  out.finish();
  return 0;
}

}  // namespace classbook::companion
