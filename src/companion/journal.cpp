// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The journal of the companion's changes: one JSON object a line, each carrying the SHA-256
// of the line before it, so that a line removed or changed later breaks the chain.
#include <gcrypt.h>

#include <nlohmann/json.hpp>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"

namespace classbook::companion {

namespace {

using Json = nlohmann::ordered_json;

// As long as a SHA-256 in hex, so the first line's prev has the same shape as the others and
// read_journal can test it with the same comparison.
const std::string kNoLineBefore(64, '0');

// The local static runs its initialiser once, even when threads arrive together, so each function
// that hashes can simply call this first. Libgcrypt wants the version check before other use and
// INITIALIZATION_FINISHED as the last step of the setup.
void start_gcrypt() {
  static const bool started = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);  // hashes of public lines: no secrets to keep
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)started;
}

// Keys come out in the order they are put in, since Json is the ordered kind. Reordering them
// changes only lines written later: read_journal hashes the stored bytes and does not build a line
// anew.
Json as_json(const Change& c, const std::string& prev) {
  Json j{{"time", c.time},
         {"user", c.user},
         {"host", c.host},
         {"command", c.command},
         {"file", c.file}};
  // An empty text leaves its key out; parse_line reads a missing key back as an empty text, so
  // nothing is lost on the round trip.
  if (!c.class_name.empty()) j["class"] = c.class_name;
  if (!c.subject.empty()) j["subject"] = c.subject;
  if (!c.student.empty()) j["student"] = c.student;
  if (c.command == "marks") j["appended"] = c.appended;
  if (c.command == "edit") {
    j["old"] = c.old_lines;
    j["new"] = c.new_lines;
  }
  if (c.command == "import") {
    j["made"] = c.made;
    j["listed"] = c.listed;
  }
  j["prev"] = prev;
  return j;
}

// A missing key and a value of another type both give an empty text. The type test comes first
// because get would throw on, say, a number.
std::string text_of(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Elements that are no strings are passed over: ["a", 5, "b"] gives two lines, a and b.
std::vector<std::string> lines_of(const Json& j, const char* key) {
  std::vector<std::string> out;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const Json& e : *it)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// The change a line holds; none when it is no journal line.
std::optional<Change> parse_line(std::string_view line, std::string& prev) {
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
  // next line tests.
  const Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // These are the fields as_json writes for every command. The others depend on the command, so
  // their absence is no reason to turn the line down.
  for (const char* key : {"time", "user", "host", "command", "file", "prev"}) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
  }
  Change c;
  c.time = text_of(j, "time");
  c.user = text_of(j, "user");
  c.host = text_of(j, "host");
  c.command = text_of(j, "command");
  c.file = text_of(j, "file");
  c.class_name = text_of(j, "class");
  c.subject = text_of(j, "subject");
  c.student = text_of(j, "student");
  c.appended = text_of(j, "appended");
  c.old_lines = lines_of(j, "old");
  c.new_lines = lines_of(j, "new");
  c.made = lines_of(j, "made");
  // Only a JSON true counts; 1 or "true" reads as false.
  const auto listed = j.find("listed");
  c.listed = listed != j.end() && listed->is_boolean() && listed->get<bool>();
  // Set only once the line has been accepted; on the early returns the caller's string stays as it
  // was.
  prev = text_of(j, "prev");
  return c;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  start_gcrypt();
  unsigned char digest[32];
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The high half of each byte goes first: 0xAF gives "af". The 32 bytes make 64 characters, the
  // length of kNoLineBefore.
  for (unsigned char b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The file and the details of the command stay empty; the caller fills them in before the change
// is noted.
Change change_now(std::string_view command) {
  Change c;
  c.time = local_time();
  c.user = login_name();
  c.host = machine_name();
  c.command = command;
  return c;
}

// Lines are compared as the bytes they are and turned into UTF-8 only when they go into the
// change.
Change edit_change(std::string_view path, std::string_view old_bytes, std::string_view new_bytes) {
  Change c = change_now("edit");
  c.file = utf8(path);
  std::vector<std::string> before = raw_lines(old_bytes).lines, after = raw_lines(new_bytes).lines;
  // Only the lines the edit changed: what the two texts share at the start and at the end
  // is left out.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  // Taking head off both limits keeps a line from being counted at both ends. With a, a becoming
  // a, a, a, head is 2 and tail stays 0, so the one added line is noted; without the limit tail
  // would reach 2 and the addition would vanish.
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  // From name, 5, 4 to name, 3, 4 head and tail are both 1, so old gets 5 and new gets 3. Adding
  // tail to i avoids a subtraction of unsigned sizes.
  for (std::size_t i = head; i + tail < before.size(); ++i) c.old_lines.push_back(utf8(before[i]));
  for (std::size_t i = head; i + tail < after.size(); ++i) c.new_lines.push_back(utf8(after[i]));
  return c;
}

// The line before must come without its line end, since read_journal hashes it that way. The dump
// stays on one line, as JSON escapes line ends inside texts, so the one added here is the record's
// only one.
std::string journal_line(const Change& change, std::string_view line_before) {
  const std::string prev = line_before.empty() ? kNoLineBefore : sha256_hex(line_before);
  // Texts that are no valid UTF-8 come out with U+FFFD in their place, never as a broken line.
  return as_json(change, prev).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The line is made inside the callback because its prev depends on the last line, which
// add_to_journal hands over there. Failures pass on to the caller.
void note_change(reg::DataTree& tree, const Change& change) {
  reg::add_to_journal(tree, [&](std::string_view last) { return journal_line(change, last); });
}

// Covers making the line as well as writing it. No value means the note was made.
std::optional<std::string> try_note_change(reg::DataTree& tree, const Change& change) {
  try {
    note_change(tree, change);
    return std::nullopt;
  } catch (const runtime::Stop& stop) {
    return say(_("the note in the journal of changes %s failed (%s)"),
               {reg::journal_host_name(), stop.message() + " " + stop.explanation()});
  } catch (const std::exception& e) {
    return say(_("the note in the journal of changes %s failed (%s)"),
               {reg::journal_host_name(), e.what()});
  }
}

std::optional<std::string> note_enrolment(reg::DataTree& tree, std::string_view class_name,
                                          std::string_view student, const reg::Enrolment& plan) {
  Change c = change_now("import");
  c.file = utf8(reg::class_list_path(class_name));
  c.class_name = utf8(class_name);
  c.student = utf8(student);
  for (const std::string& sheet : plan.new_sheets) c.made.push_back(utf8(sheet));
  c.listed = plan.new_class_list_line;
  std::optional<std::string> fault;
  // Under the class directory's lock, as the registration's last record, its class-list line.
  try {
    // A failed note comes back through fault; the handler below is for a Stop from the locking
    // itself.
    reg::under_directory_lock(tree, class_name, [&] { fault = try_note_change(tree, c); });
  } catch (const runtime::Stop& stop) {
    fault = say(_("the note in the journal of changes failed (%s)"),
                {stop.message() + " " + stop.explanation()});
  }
  return fault;
}

// A bad line does not end the reading: changes and faults are gathered side by side. A line whose
// chain is broken still gives its change, one that cannot be parsed gives only a fault.
JournalRead read_journal(std::string_view bytes) {
  JournalRead out;
  if (bytes.empty()) return out;
  std::vector<std::string_view> lines;
  // The end of the last line opens no further one: "a\nb\n" gives two lines. An empty line in
  // between is kept, so the numbers match the file's, and is then reported as no JSON.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, lf - start));
    start = lf + 1;
  }
  const bool cut = !bytes.ends_with('\n');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    // The unfinished line is not parsed, even if its text would pass as a record, so it adds no
    // change.
    if (cut && i + 1 == lines.size()) {
      out.faults.push_back({number, "journal-cut",
                            std::string(_("the journal's last line is cut short (it has no line "
                                          "end): a note was broken off or the file cut"))});
      break;
    }
    std::string prev;
    auto change = parse_line(lines[i], prev);
    if (!change) {
      out.faults.push_back({number, "journal-not-json",
                            std::string(_("a journal line that is no JSON record with the fields "
                                          "time, user, host, command, file, prev"))});
      continue;
    }
    // The hash is of the line's bytes as stored, whether or not that line could be parsed, so the
    // chain can still be followed past a line that is no record.
    const std::string expected = i == 0 ? kNoLineBefore : sha256_hex(lines[i - 1]);
    if (prev != expected)
      out.faults.push_back({number, "journal-chain-broken",
                            std::string(i == 0 ? _("the journal's chain is broken: there were "
                                                   "lines before the first, and they were "
                                                   "removed")
                                               : _("the journal's chain is broken: the hash does "
                                                   "not match the line before — it was changed or "
                                                   "lines between them were removed"))});
    change->line = number;
    out.changes.push_back(std::move(*change));
  }
  return out;
}

// No journal and an empty one give the same result: no changes and no faults.
JournalRead tree_journal(reg::DataTree& tree) {
  const auto bytes = reg::journal_bytes(tree);
  return bytes ? read_journal(*bytes) : JournalRead{};
}

}  // namespace classbook::companion
