// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading the school for the reports and the export: each directory listed once, each
// record found in its directory's listing by the register's path rule and read by its host
// path.
#include "companion/school.hpp"

#include <algorithm>
#include <ctime>

#include "companion/cli.hpp"
#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::companion {

namespace {
constexpr std::size_t kLongestLine = 255;  // what the register reads of a line
constexpr char kCtrlZ = 26;

// An empty line counts as blank too; a Tab does not, since only the space is looked for.
bool blank_line(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// The lines as the register's reading gives them: a line ends at CR or LF, and every byte up
// to 32 after it (the line end, blanks, empty lines) is skipped before the next; at least one
// line, so an empty file gives one empty line; a Ctrl-Z ends the file. The first line keeps
// `first_cut` characters, the others `rest_cut`.
template <typename Take>
void each_line_as_read(std::string_view bytes, std::size_t first_cut, std::size_t rest_cut,
                       Take take) {
  // Without a Ctrl-Z find gives npos, and the whole text is kept.
  const std::string_view text = bytes.substr(0, bytes.find(kCtrlZ));
  std::size_t i = 0;
  bool first = true;
  // The test stands at the end so that an empty text still gives its one line. "Ann\r\n\r\n 5
  // 4\r\n" gives Ann and "5 4": the blank before the 5 goes with the line ends, and the last line
  // end opens no new line.
  do {
    const std::size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    // Only what is handed over is shortened; i already stands at the line's end. Of 300 characters
    // cut to 255 the other 45 are dropped, not carried into the next line.
    take(text.substr(start, std::min(i - start, first ? first_cut : rest_cut)));
    first = false;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  } while (i < text.size());
}

// Makes copies, so the result may outlive the bytes; each_line_as_read itself hands out views into
// them.
std::vector<std::string> lines_as_read(std::string_view bytes, std::size_t first_cut,
                                       std::size_t rest_cut) {
  std::vector<std::string> out;
  each_line_as_read(bytes, first_cut, rest_cut,
                    [&out](std::string_view line) { out.emplace_back(line); });
  return out;
}

// The last key of a record path when it names a record `depth` directories down, as the
// register's file operations cut it.
std::optional<std::string> record_key(std::string_view path, std::size_t depth) {
  // One key for each directory and one for the record: at depth 2 a class, a subject and a sheet
  // make three. A path with more or fewer names no record here.
  auto keys = reg::record_path_keys(path);
  if (!keys || keys->size() != depth + 1) return std::nullopt;
  return std::move(keys->back());
}

// A class that is not there is no error: it keeps its name and a default Listing.
ClassDir class_named(DataTree& tree, std::string_view class_name) {
  ClassDir c;
  c.name = class_name;
  if (const auto host = reg::host_path_of(tree, class_name);
      host && reg::dir_exists(tree, class_name))
    c.listing = Listing(tree, *host);
  return c;
}

// The result keeps the length and order of the names asked for, with null where there is no such
// directory, because build_class_report matches subjects by position.
std::vector<const Entry*> subjects_named(const ClassDir& klass,
                                         const std::vector<std::string>& subjects) {
  std::vector<const Entry*> out;
  for (const std::string& s : subjects) {
    const auto key = reg::name_key(s);
    const Entry* e = key ? klass.listing.find_key(*key) : nullptr;
    out.push_back(e && e->kind == Entry::Kind::Directory ? e : nullptr);
  }
  return out;
}
}  // namespace

Listing::Listing(DataTree& tree, std::string_view host_dir) : dir_(tree, host_dir) {}

// The view is of bytes_, the one buffer of this Listing, which the next call passes on to be
// filled again. Finish with one record before asking for another.
std::string_view Listing::bytes_start(const Entry& file, std::size_t max_bytes) const {
  dir_.record_bytes_start(file, max_bytes, bytes_);
  return bytes_;
}

// The index is made at the first search, so a listing that is only walked through does not pay for
// it. The entry returned belongs to this Listing and must not be used after it.
const Entry* Listing::find_key(std::string_view key) const {
  const std::vector<Entry>& entries = dir_.entries();
  if (!indexed_) {
    by_key_.reserve(entries.size());
    // Only findable entries go in, since the sort and the search below read the key without
    // testing for one.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].findable()) by_key_.push_back(i);
    // Stable: among entries of one key the first in byte order (the listing's) stays first.
    std::stable_sort(by_key_.begin(), by_key_.end(), [&entries](std::size_t a, std::size_t b) {
      return *entries[a].key < *entries[b].key;
    });
    indexed_ = true;
  }
  // Finds the first key not less than the one sought, so of equal keys the first in the listing
  // wins. The comparison after it is needed: with A and C listed, a search for B stops at C and
  // must give null.
  const auto it = std::lower_bound(by_key_.begin(), by_key_.end(), key,
                                   [&entries](std::size_t i, std::string_view k) {
                                     return std::string_view(*entries[i].key) < k;
                                   });
  return it == by_key_.end() || *entries[*it].key != key ? nullptr : &entries[*it];
}

// Sorted by name for people to read, unlike the listing's byte order. The pointers are into the
// listing's entries and last no longer than it.
std::vector<const Entry*> Listing::directories() const {
  std::vector<const Entry*> out;
  for (const Entry& e : dir_.entries())
    if (e.kind == Entry::Kind::Directory && e.findable()) out.push_back(&e);
  std::sort(out.begin(), out.end(),
            [](const Entry* a, const Entry* b) { return russian_less(*a->name, *b->name); });
  return out;
}

// The depth is the number of directories above the record: 1 for a class list, 2 for a sheet. What
// is found may be of any kind, so callers that want a file check for Regular.
const Entry* record_in(const Listing& dir, std::string_view record_path, std::size_t depth) {
  const auto key = record_key(record_path, depth);
  return key ? dir.find_key(*key) : nullptr;
}

// The keys stand in the order they are to be tried, and sheet_in takes the first that fits. For
// Ivanov.txt the cuts at the end give Ivanov.tx, Ivanov.t and Ivanov. They cannot run below zero,
// as the name holds at least the four characters of .txt.
std::vector<std::string> sheet_keys(std::string_view class_name, std::string_view subject,
                                    std::string_view student) {
  std::vector<std::string> keys;
  // A name that has no key is passed over, and a key already there is not added twice, so its
  // earlier place stands.
  auto add = [&keys](std::optional<std::string> key) {
    if (key && std::find(keys.begin(), keys.end(), *key) == keys.end())
      keys.push_back(std::move(*key));
  };
  const std::string full = std::string(student) + ".txt";
  const std::string path = reg::subject_sheet_path(class_name, subject, student);
  // A path the register keeps whole ends in the sheet's own name.
  add(reg::record_path_cut(path) ? record_key(path, 2) : reg::name_key(full));
  for (const std::size_t cut : {full.size() - 1, full.size() - 2, full.size() - 4})
    add(reg::name_key(std::string_view(full).substr(0, cut)));
  return keys;
}

// Must keep in step with how reg::subject_sheet_path builds the path: two separators and the four
// characters of .txt. For 5А\физика\Иванов.txt, in code page 866, that is 2 + 1 + 6 + 1 + 6 + 4 =
// 20.
bool sheet_path_cut(std::string_view class_name, std::string_view subject,
                    std::string_view student) {
  // The length of subject_sheet_path's path, without making it: asked for every student in
  // every subject.
  const std::size_t length = class_name.size() + 1 + subject.size() + 1 + student.size() + 4;
  return reg::record_path_cut(length);
}

const Entry* sheet_in(const Listing& subject_dir, std::string_view class_name,
                      std::string_view subject, std::string_view student) {
  // The sheet's own name first: most often it is there, and the other keys need not be made.
  if (!sheet_path_cut(class_name, subject, student))
    if (const auto key = reg::name_key(std::string(student) + ".txt"))
      if (const Entry* e = subject_dir.find_key(*key); e && e->kind == Entry::Kind::Regular)
        return e;
  // Reached when the path is cut or no regular file bears the full name. A directory under one of
  // the keys does not end the search; the next key is tried.
  for (const std::string& key : sheet_keys(class_name, subject, student))
    if (const Entry* e = subject_dir.find_key(key); e && e->kind == Entry::Kind::Regular) return e;
  return nullptr;
}

// Asks for one byte more than is allowed: if it arrives, the file is too large, and no more than
// that was asked for. A file of exactly the limit passes. The view has the short life bytes_start
// gives it.
std::optional<std::string_view> data_bytes(const Listing& dir, const Entry& file) {
  const std::string_view bytes = dir.bytes_start(file, kLargestDataFile + 1);
  if (bytes.size() > kLargestDataFile) return std::nullopt;
  return bytes;
}

// Throws rather than give a part of the file, which would read as a shorter record. The shift
// turns bytes into MiB: 1048576 >> 20 is 1.
std::string_view data_bytes_or_refuse(const Listing& dir, const Entry& file) {
  const auto bytes = data_bytes(dir, file);
  if (!bytes)
    throw Refusal{say(_("the file %s is larger than %s MiB: it is no record of the register "
                        "(classbook-tree check shows what is wrong with it)"),
                      {visible(file.host_path), std::to_string(kLargestDataFile >> 20)})};
  return *bytes;
}

// Dropping blank lines also takes out the one empty line an empty file gives, so an empty class
// list has no names.
std::vector<std::string> class_list_names(std::string_view bytes) {
  std::vector<std::string> names = lines_as_read(bytes, kLongestLine, kLongestLine);
  std::erase_if(names, [](const std::string& n) { return blank_line(n); });
  return names;
}

// Only the first line, the name, is cut at 255; lines of grades come whole.
std::vector<std::string> sheet_lines(std::string_view bytes) {
  return lines_as_read(bytes, kLongestLine, std::string_view::npos);
}

Sheet sheet_of(std::string_view bytes) {
  Sheet s;
  bool first = true;
  // The first line is the name and is not searched for grades. The counting waits until the tokens
  // of all lines are in.
  each_line_as_read(bytes, kLongestLine, std::string_view::npos, [&](std::string_view line) {
    if (first)
      s.name_line = line;
    else
      add_grades(line, s.tokens);
    first = false;
  });
  count_grades(s);
  return s;
}

// Reads as sheet_of does, but into the caller's Sheet and vector, so that their memory can serve
// for many sheets. The lines are views into bytes and must not outlive them.
void read_sheet_lines(std::string_view bytes, Sheet& s, std::vector<std::string_view>& lines) {
  lines.clear();
  s.name_line.clear();
  s.tokens.clear();
  each_line_as_read(bytes, kLongestLine, std::string_view::npos, [&](std::string_view line) {
    // An empty vector marks the first line, so the line may be added only after this test.
    if (lines.empty())
      s.name_line = line;
    else
      add_grades(line, s.tokens);
    lines.push_back(line);
  });
  count_grades(s);
}

// The lines are joined with nothing between them, so a line end parts no names; only three blanks
// or more do. One or two blanks stay inside a name.
std::vector<std::string> teacher_records(std::string_view bytes) {
  std::string all;
  for (const std::string& line : lines_as_read(bytes, kLongestLine, kLongestLine)) all += line;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find("   ", start);
    std::string name =
        all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!blank_line(name)) names.push_back(name);
    if (end == std::string::npos) break;
    // Skips the whole run of blanks, not just three. In "Ann Lee     Bob" the run starts at 7 and
    // the next name at 12; a step of three would leave Bob with two blanks before it.
    start = all.find_first_not_of(' ', end);
    if (start == std::string::npos) break;
  }
  return names;
}

// A directory bearing the list's name counts as no list.
const Entry* ClassDir::class_list() const {
  const Entry* e = record_in(listing, reg::class_list_path(name), 1);
  return e && e->kind == Entry::Kind::Regular ? e : nullptr;
}

// Keeps a pointer to the entry, so the listing of the root it came from must outlive the result.
ClassDir list_class(DataTree& tree, const Entry& class_entry) {
  ClassDir c;
  c.name = *class_entry.name;
  c.entry = &class_entry;
  c.listing = Listing(tree, class_entry.host_path);
  return c;
}

std::vector<const Entry*> class_entries(const Listing& root) {
  std::vector<const Entry*> out = root.directories();
  std::erase_if(out, [](const Entry* e) { return reg::is_teacher_top(*e->name); });
  return out;
}

// The names are copied, since the entries go with root when this returns.
std::vector<std::string> classes_of(DataTree& tree) {
  const Listing root(tree, "");
  std::vector<std::string> out;
  for (const Entry* e : class_entries(root)) out.push_back(*e->name);
  return out;
}

std::vector<std::string> subjects_of(DataTree& tree, std::string_view class_name) {
  std::vector<std::string> out;
  const ClassDir klass = class_named(tree, class_name);
  for (const Entry* e : klass.subjects()) out.push_back(*e->name);
  return out;
}

// A missing class, a missing list and an empty one all give no names; a list that is too large is
// refused.
std::vector<std::string> class_list(DataTree& tree, std::string_view class_name) {
  const ClassDir c = class_named(tree, class_name);
  const Entry* list = c.class_list();
  return list ? class_list_names(data_bytes_or_refuse(c.listing, *list))
              : std::vector<std::string>{};
}

// The directory is checked before it is listed. As with a class list, nothing there means no
// names.
std::vector<std::string> teacher_names(DataTree& tree, std::string_view subject_dir) {
  const std::string dir = reg::teacher_dir_path(subject_dir);
  const auto host = reg::host_path_of(tree, dir);
  if (!host || !reg::dir_exists(tree, dir)) return {};
  const Listing listing(tree, *host);
  const Entry* list = record_in(listing, reg::teacher_list_path(subject_dir), 2);
  if (!list || list->kind != Entry::Kind::Regular) return {};
  return teacher_records(data_bytes_or_refuse(listing, *list));
}

// No value means there is no such directory or no sheet in it. An empty sheet file still gives a
// Sheet, with an empty name line.
std::optional<Sheet> read_sheet(DataTree& tree, std::string_view class_name,
                                std::string_view subject, std::string_view student) {
  const std::string dir = reg::subject_dir_path(class_name, subject);
  const auto host = reg::host_path_of(tree, dir);
  if (!host || !reg::dir_exists(tree, dir)) return std::nullopt;
  const Listing listing(tree, *host);
  const Entry* e = sheet_in(listing, class_name, subject, student);
  if (!e) return std::nullopt;
  return sheet_of(data_bytes_or_refuse(listing, *e));
}

ClassReport build_class_report(DataTree& tree, std::string_view class_name,
                               const std::vector<std::string>& subjects,
                               const std::vector<std::string>& students, std::string date) {
  const ClassDir klass = class_named(tree, class_name);
  ClassReport r =
      build_class_report(tree, klass, subjects_named(klass, subjects), students, std::move(date));
  // Puts back the names as they were asked for: the call above has the directories' own spelling,
  // and an empty text for a subject that was not found.
  r.subjects = subjects;
  return r;
}

// Each row gets one cell for each subject, so that cell j of a row belongs to subject j. A null
// subject gives a column of cells without sheets.
ClassReport build_class_report(DataTree& tree, const ClassDir& klass,
                               const std::vector<const Entry*>& subjects,
                               const std::vector<std::string>& students, std::string date) {
  ClassReport r;
  r.class_name = klass.name;
  r.date = std::move(date);
  for (const Entry* s : subjects) r.subjects.push_back(s ? *s->name : std::string());
  // Each student's sheet name, found the same in every subject whose path is not cut: made
  // once for the class rather than once a subject.
  std::vector<std::optional<std::string>> own_keys;
  own_keys.reserve(students.size());
  for (const std::string& student : students) {
    r.rows.push_back({student, {}, std::nullopt});
    r.rows.back().cells.reserve(subjects.size());
    own_keys.push_back(reg::name_key(student + ".txt"));
  }
  // Subject by subject, so that one listing is held at a time.
  for (std::size_t j = 0; j < subjects.size(); ++j) {
    const Listing listing = subjects[j] ? Listing(tree, subjects[j]->host_path) : Listing();
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      StudentRow& row = r.rows[i];
      const Entry* e = nullptr;
      // Whether the path is cut depends on the subject's length as well, so this is asked anew in
      // each subject. Where the ready key may not be used or finds no regular file, sheet_in tries
      // the rest.
      if (own_keys[i] && !sheet_path_cut(klass.name, r.subjects[j], row.name))
        e = listing.find_key(*own_keys[i]);
      if (!e || e->kind != Entry::Kind::Regular)
        e = sheet_in(listing, klass.name, r.subjects[j], row.name);
      // Added before it is known whether there is a sheet; leaving it out for a missing one would
      // shift the row's later cells to the wrong subjects.
      Cell& c = row.cells.emplace_back();
      if (e) {
        c.has_sheet = true;
        // The sheet is made at once, before the next student's record is read into the same
        // buffer.
        c.sheet = sheet_of(data_bytes_or_refuse(listing, *e));
      }
    }
  }
  // Comes last because the cells are filled column by column, and no row is complete before the
  // last subject.
  compute_means(r);
  return r;
}

// The date is that of the machine's local time, in the form 2026-12-26: ten characters and the
// closing zero, within the 16 of the buffer.
std::string today() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = system::local_time(now);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace classbook::companion
