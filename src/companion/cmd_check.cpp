// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// check: reads the whole tree, once, and tells damage (what makes the register show or keep
// the wrong thing: exit 1) from notes (what a school's register holds as a matter of course,
// or a teacher may have meant: exit 0, listed only when asked). Changes nothing.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kSubjectPrefix = 7;
constexpr std::size_t kLongestQuote = 40;  // characters of a line a message quotes

enum class Severity { Damage, Note };

// A piece of the data as a message quotes it: its first characters, by the terminal rule.
std::string quote(std::string_view cp866_text) {
  std::string shown = utf8(cp866_text.substr(0, kLongestQuote));
  if (cp866_text.size() > kLongestQuote) shown += "…";
  return "«" + visible(shown) + "»";
}

// The name with trailing blanks dropped and letter case folded: the same text is the same
// student.
std::string same_student_key(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string out(name);
  for (char& c : out) c = static_cast<char>(cp866::to_upper(static_cast<std::uint8_t>(c)));
  return out;
}

// The entries a teacher writes in a grade line besides whole marks: absences, a pass, a
// mark with a plus or a minus. Anything else is a stray word.
bool usual_entry(std::string_view token) {
  static const char* const kWords[] = {"н",   "нб",    "нп",  "нн",  "бол", "ув", "уп", "осв",
                                       "зач", "незач", "н/а", "н/я", "отс", "б",  "п",  "-"};
  if (token.size() >= 2 && (token.back() == '+' || token.back() == '-') &&
      std::all_of(token.begin(), token.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  std::string lower(token);
  for (char& c : lower) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x8F)
      c = static_cast<char>(b + 0x20);  // А-П
    else if (b >= 0x90 && b <= 0x9F)
      c = static_cast<char>(b + 0x50);  // Р-Я
  }
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    for (const char* w : kWords) out.push_back(cp866::from_utf8(w).value_or(""));
    return out;
  }();
  return std::find(words.begin(), words.end(), lower) != words.end();
}

// Tells each finding as it is made, so that nothing of the tree's size is held: text lines
// (damage always, notes with --notes), or the items of a JSON list.
class Findings {
 public:
  Findings(Output& out, bool json, bool notes) : out_(out), json_(json), notes_(notes) {
    if (json_) out_.write("{\n  \"problems\": [");
  }

  void add(Severity severity, const std::string& path, int line, std::string_view kind,
           const std::string& message) {
    (severity == Severity::Damage ? damage_ : notes_count_)++;
    if (json_) {
      const nlohmann::ordered_json item = {
          {"path", path},
          {"line", line},
          {"kind", kind},
          {"severity", severity == Severity::Damage ? "damage" : "note"},
          {"message", message}};
      out_.write(std::string(damage_ + notes_count_ == 1 ? "\n    " : ",\n    ") +
                 item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      return;
    }
    if (severity == Severity::Note && !notes_) return;
    out_.write(visible(path) + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
               (severity == Severity::Note ? std::string(_("note: ")) : "") + message + "\n");
  }

  void finish() {
    if (json_) {
      out_.write(std::string(damage_ + notes_count_ ? "\n  " : "") + "],\n  \"damage\": " +
                 std::to_string(damage_) + ",\n  \"notes\": " + std::to_string(notes_count_) +
                 ",\n  \"count\": " + std::to_string(damage_ + notes_count_) + "\n}\n");
    } else if (damage_ > 0 || (notes_ && notes_count_ > 0)) {
      const std::string damage =
          say(P_("%s fault", "%s faults", damage_), {std::to_string(damage_)});
      const std::string notes =
          say(P_("%s note", "%s notes", notes_count_), {std::to_string(notes_count_)});
      out_.write(damage + (notes_ ? ", " + notes : "") + ".\n");
    }
    out_.finish();
  }

  std::size_t damage() const { return damage_; }
  // Whether notes go anywhere: when not (text without --notes) they are neither shown nor
  // counted, and the checks that only find notes need not look.
  bool notes_told() const { return json_ || notes_; }

 private:
  Output& out_;
  bool json_, notes_;
  std::size_t damage_ = 0, notes_count_ = 0;
};

class Checker {
 public:
  Checker(Context& ctx, Findings& findings) : ctx_(ctx), found_(findings) {}

  void run() {
    const Listing root(ctx_.tree, "");
    check_entries(root.entries(), /*data_files=*/false);
    check_journal();
    for (const Entry* e : root.directories())
      if (reg::is_teacher_top(*e->name)) check_teachers(*e);
    const std::vector<const Entry*> classes = class_entries(root);
    for (std::size_t i = 0; i < classes.size(); ++i) {
      progress(ctx_, _("Classes checked"), i, classes.size());
      check_class(*classes[i]);
    }
    if (!classes.empty()) progress(ctx_, _("Classes checked"), classes.size(), classes.size());
  }

 private:
  void damage(const std::string& path, int line, std::string_view kind, const std::string& m) {
    found_.add(Severity::Damage, path, line, kind, m);
  }
  void note(const std::string& path, int line, std::string_view kind, const std::string& m) {
    found_.add(Severity::Note, path, line, kind, m);
  }

  // What every directory's entries are checked for: leftovers of a crash, entries that are no
  // file or directory, names the register can't find, names that answer to one DOS name.
  void check_entries(const std::vector<Entry>& entries, bool data_files) {
    // The entries that answer to a DOS name, by their keys, the first in byte order first
    // among equal keys: a clash is an entry that is not the first of its key.
    const auto named = [data_files](const Entry& e) {
      return (e.kind == Entry::Kind::Directory || (data_files && e.kind == Entry::Kind::Regular)) &&
             e.findable();
    };
    // Sorted by a hash of the key and then by place, so that the sort compares numbers:
    // among entries of one hash the first of each key comes first.
    const auto hash = [](const std::string& key) {
      std::uint64_t h = 14695981039346656037u;  // FNV-1a
      for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
      return h;
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> by_key;
    by_key.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (named(entries[i])) by_key.emplace_back(hash(*entries[i].key), i);
    std::sort(by_key.begin(), by_key.end());
    const auto first_of_key = [&](const Entry& e) -> const Entry& {
      const std::uint64_t h = hash(*e.key);
      for (auto it = std::lower_bound(by_key.begin(), by_key.end(),
                                      std::pair<std::uint64_t, std::size_t>{h, 0});
           it != by_key.end() && it->first == h; ++it)
        if (*entries[it->second].key == *e.key) return entries[it->second];
      return e;
    };
    for (const Entry& e : entries) {
      const std::string& path = e.host_path;
      if (e.kind == Entry::Kind::Temporary) {
        damage(path, 0, "temporary-file",
               std::string(_("a temporary file left by a write that failed: it holds nothing "
                             "saved and may be removed")));
        continue;
      }
      if (e.kind == Entry::Kind::Lock) continue;  // the writers' lock: it stays, and is harmless
      if (e.kind == Entry::Kind::Other) {
        damage(path, 0, "not-a-regular-file",
               std::string(_("neither a regular file nor a directory (or a link out of the data "
                             "tree): the register will not open it")));
        continue;
      }
      if (!data_files && e.kind == Entry::Kind::Regular) continue;
      if (!e.findable()) {
        damage(path, 0, "bad-name",
               std::string(_("the register can't find this name (it has no DOS name in CP866)")));
        continue;
      }
      const Entry& first = first_of_key(e);
      if (&first != &e)
        damage(path, 0, "dos-name-clash",
               say(_("the same DOS name as '%s': the register will find only one of them"),
                   {visible(first.host_name)}));
    }
  }

  // The journal of the companion's changes: whole JSON lines, each chained to the one before.
  void check_journal() {
    const std::string path(reg::journal_host_name());
    try {
      for (const JournalFault& f : tree_journal(ctx_.tree).faults)
        damage(path, f.line, f.kind, f.message);
    } catch (const runtime::Stop& stop) {
      damage(path, 0, "journal-unreadable",
             say(_("the journal of changes can't be read (%s): not a regular file, or a link"),
                 {stop.message()}));
    }
  }

  // The file's bytes; none, told as damage, when it is of a size no school's file has.
  std::optional<std::string_view> bytes_of(const Listing& dir, const Entry& file) {
    const auto bytes = data_bytes(dir, file);
    if (!bytes)
      damage(file.host_path, 0, "too-big",
             say(_("the file is larger than %s MiB, which no school's register has; it was not "
                   "read"),
                 {std::to_string(kLargestDataFile >> 20)}));
    return bytes;
  }

  // False when the bytes are no text, so that nothing more is read into them.
  bool check_text(const std::string& path, const std::optional<TextFault>& fault,
                  const RawLineViews& raw) {
    if (fault) damage(path, fault->line, "not-cp866-text", fault->message);
    for (std::size_t i = 0; i < raw.lines.size(); ++i)
      if (raw.lines[i].size() > kMaxLine)
        note(path, static_cast<int>(i + 1), "long-line",
             std::string(_("a line longer than 255 characters: the register shows only the "
                           "first 255")));
    return !fault;
  }

  void check_teachers(const Entry& top) {
    const Listing listing(ctx_.tree, top.host_path);
    check_entries(listing.entries(), false);
    for (const Entry* e : listing.directories()) {
      const std::string& key = *e->key;
      if (key.size() > kSubjectPrefix || key.find('.') != std::string::npos)
        damage(e->host_path, 0, "teacher-directory-name",
               std::string(_("a teachers' directory name longer than 7 characters: the register "
                             "looks teachers up by a subject's first 7 letters and never looks "
                             "here")));
      const Listing inside(ctx_.tree, e->host_path);
      check_entries(inside.entries(), false);
      const Entry* list = record_in(inside, reg::teacher_list_path(*e->name), 2);
      if (!list || list->kind != Entry::Kind::Regular) {
        damage(e->host_path, 0, "no-teacher-list",
               say(_("no teacher list %s"), {utf8(reg::teacher_list_name())}));
        continue;
      }
      const auto bytes = bytes_of(inside, *list);
      if (!bytes) continue;
      RawLineViews raw;
      check_text(list->host_path, lines_and_text_fault(*bytes, raw), raw);
      if (!raw.lines.empty() && !raw.lines.back().ends_with("   "))
        damage(list->host_path, static_cast<int>(raw.lines.size()), "no-final-record-end",
               std::string(_("the last record does not end in three blanks: the next teacher "
                             "will run into it")));
    }
  }

  struct Listed {
    std::string name;
    int line;
  };

  void check_class(const Entry& entry) {
    const ClassDir klass = list_class(ctx_.tree, entry);
    owners_.clear();
    check_entries(klass.listing.entries(), false);
    const Entry* list = klass.class_list();
    if (!list) {
      damage(
          entry.host_path, 0, "no-class-list",
          say(_("no class list %s: this is no class directory"), {utf8(reg::class_list_name())}));
      return;
    }
    const auto bytes = bytes_of(klass.listing, *list);
    std::vector<Listed> students;
    const bool known = bytes && read_students(list->host_path, *bytes, students);
    for (const Entry* subject : klass.subjects())
      check_subject(klass, *subject, known ? &students : nullptr, list->host_path);
  }

  // The students of the class list, each once; false when they can't be known (a list of a
  // size no class has).
  bool read_students(const std::string& path, std::string_view bytes, std::vector<Listed>& out) {
    RawLineViews raw;
    check_text(path, lines_and_text_fault(bytes, raw), raw);
    if (!raw.lines.empty() && !raw.final_line_end)
      damage(path, static_cast<int>(raw.lines.size()), "no-final-line-end",
             std::string(_("the last line has no line end: the next student will run into it")));
    if (raw.lines.size() > kMostClassListNames) {
      damage(path, 0, "too-many-lines",
             say(_("the class list has more than %s lines, which no class has; its students were "
                   "not checked"),
                 {std::to_string(kMostClassListNames)}));
      return false;
    }
    std::unordered_map<std::string, std::size_t> by_sheet;  // sheet's key -> index in `out`
    for (std::size_t i = 0; i < raw.lines.size(); ++i) {
      const int line = static_cast<int>(i + 1);
      // As the register reads the line: blanks at its start skipped after the first line.
      std::string_view name = raw.lines[i];
      if (i > 0) name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
      name = name.substr(0, kMaxLine);
      if (name.find_first_not_of(' ') == std::string_view::npos) {
        damage(path, line, "empty-line", std::string(_("an empty line in the class list")));
        continue;
      }
      const auto key = reg::name_key(std::string(name) + ".txt");
      if (!key) {
        damage(path, line, "bad-name",
               say(_("the name %s can't name a sheet: the register won't find his sheets"),
                   {quote(name)}));
        continue;
      }
      const auto [it, fresh] = by_sheet.emplace(*key, out.size());
      if (fresh) {
        out.push_back({std::string(name), line});
        continue;
      }
      const Listed& first = out[it->second];
      if (same_student_key(first.name) == same_student_key(name))
        damage(
            path, line, "duplicate-line",
            say(_("%s is listed on line %s already"), {quote(name), std::to_string(first.line)}));
      else
        damage(path, line, "name-collision",
               say(_("%s and %s (line %s) agree in their first 8 letters: they share one sheet"),
                   {quote(name), quote(first.name), std::to_string(first.line)}));
    }
    return true;
  }

  void check_subject(const ClassDir& klass, const Entry& subject,
                     const std::vector<Listed>* students, const std::string& list_path) {
    const Listing listing(ctx_.tree, subject.host_path);
    check_entries(listing.entries(), true);

    // Every name a listed student's sheet may have here, found by the register's path rule:
    // the same in every subject unless the path is long enough to be cut.
    if (students && owners_.empty())
      for (std::size_t i = 0; i < students->size(); ++i)
        for (std::string& key : sheet_keys(klass.name, "", (*students)[i].name))
          owners_.emplace(std::move(key), i);
    std::unordered_map<std::string, std::size_t> cut_owners;
    const std::unordered_map<std::string, std::size_t>* owner = &owners_;
    if (students)
      for (std::size_t i = 0; i < students->size(); ++i) {
        const std::string& name = (*students)[i].name;
        if (!sheet_path_cut(klass.name, *subject.name, name)) continue;
        if (owner == &owners_) cut_owners = owners_;
        owner = &cut_owners;
        for (std::string& key : sheet_keys(klass.name, *subject.name, name))
          cut_owners[std::move(key)] = i;
      }
    std::vector<bool> has_sheet(students ? students->size() : 0, false);
    for (const Entry& e : listing.entries()) {
      if (e.kind != Entry::Kind::Regular || !e.findable()) continue;
      if (students) {
        const auto it = owner->find(*e.key);
        if (it == owner->end())
          damage(e.host_path, 0, "unlisted-sheet",
                 std::string(_("the sheet of a student the class list lacks: the register won't "
                               "show it")));
        else
          has_sheet[it->second] = true;
      }
      check_sheet(listing, e);
    }
    for (std::size_t i = 0; i < has_sheet.size(); ++i)
      if (!has_sheet[i] && found_.notes_told())
        note(list_path, (*students)[i].line, "missing-sheet",
             say(_("the student %s has no sheet in the subject '%s'"),
                 {quote((*students)[i].name), visible(subject.host_name)}));
  }

  void check_sheet(const Listing& dir, const Entry& e) {
    const auto bytes = bytes_of(dir, e);
    if (!bytes) return;
    RawLineViews& raw = sheet_lines_;
    const auto fault = lines_and_text_fault(*bytes, raw);
    if (raw.lines.empty() || raw.lines.front().find_first_not_of(' ') == std::string::npos) {
      damage(e.host_path, 1, "no-name-line",
             std::string(_("the sheet has no line with the student's name: the register shows it "
                           "empty")));
    }
    if (!check_text(e.host_path, fault, raw)) return;
    int grade_lines = 0;
    for (std::size_t i = 1; i < raw.lines.size(); ++i) {
      const std::string_view text = raw.lines[i];
      if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }))
        continue;  // no grade on it
      const int line = static_cast<int>(i + 1);
      if (++grade_lines == 2)
        damage(e.host_path, line, "grades-on-several-lines",
               std::string(_("grades on several lines: the register shows them run together")));
      if (!found_.notes_told()) continue;
      const std::vector<Token> tokens = parse_grades(text);
      std::string entries, stray;
      for (const Token& t : tokens) {
        if (t.is_mark) continue;
        std::string& to = usual_entry(t.text) ? entries : stray;
        if (to.size() < 4 * kLongestQuote) to += (to.empty() ? "" : ", ") + quote(t.text);
      }
      if (!entries.empty())
        note(e.host_path, line, "not-a-mark",
             say(_("entries that are no marks (not in the mean): %s"), {entries}));
      if (!stray.empty())
        note(e.host_path, line, "stray-word",
             say(_("words in the grades line that look like no mark or entry of the register: %s"),
                 {stray}));
    }
  }

  Context& ctx_;
  Findings& found_;
  std::unordered_map<std::string, std::size_t> owners_;  // of the class being checked
  RawLineViews sheet_lines_;  // the lines of the sheet being checked, its room kept
};

}  // namespace

int run_check(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "text", {"text", "json"});
  if (!args.positional.empty())
    throw UsageError{say(_("unexpected argument '%s'"), {args.positional[0]})};
  if (!std::filesystem::is_directory(ctx.tree.root()))
    throw Refusal{
        say(_("no data tree directory '%s'"), {visible(system::utf8_name(ctx.tree.root()))})};

  Output out(ctx, args, format);
  Findings findings(out, format == Format::Json, args.has("--notes"));
  Checker(ctx, findings).run();
  findings.finish();
  return findings.damage() == 0 ? 0 : 1;
}

}  // namespace classbook::companion
