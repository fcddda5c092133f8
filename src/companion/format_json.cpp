// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as JSON for other programs: names in UTF-8, marks as numbers, other entries as
// strings, means rounded as the rule says (null where there is nothing to average).
//
// The document is written straight into its text, laid out as nlohmann::json's dump(2) lays
// it out (two blanks a level, "[]" for an empty list): a report of every class holds a value
// for every mark of the school, and building them all as a document first cost more than
// reading the tree. The means, the one kind of number that is not whole, are still written
// by the library, so that they read exactly as they always have.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "companion/core.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::companion {

namespace {

// A JSON text being written, one level at a time, straight into the output: room is made
// in it ahead of each piece and the piece written through a pointer, as a report of every
// class writes a value for every mark of the school. finish() gives the output its length.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out), length_(out.size()) {}
  ~JsonWriter() {
    if (!finished_) finish();
  }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // The output as written so far, without the room made ahead.
  void finish() {
    out_.resize(length_);
    finished_ = true;
  }

  void open_object() { open('{'); }
  void close_object() { close('}'); }
  void open_array() { open('['); }
  void close_array() { close(']'); }

  // The next member's name; its value follows.
  void key(std::string_view name) {
    next_item();
    // The reports' member names are plain ASCII words: quoted as they stand, in one piece.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; })) {
      char* at = room(name.size() + 4);
      *at++ = '"';
      at = std::copy(name.begin(), name.end(), at);
      at = std::copy_n("\": ", 3, at);
      wrote(at);
    } else {
      quoted_utf8(name);
      put(": ");
    }
    after_key_ = true;
  }

  void cp866_string(std::string_view text) {
    next_item();
    add_cp866(text);
  }
  // The texts of the tokens joined by blanks, as one string (grades_joined, not made).
  void cp866_joined(const std::vector<Token>& tokens) {
    next_item();
    std::size_t size = 2;
    for (const Token& t : tokens) size += 6 * t.text.size() + 1;
    char* at = room(size);
    *at++ = '"';
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i) *at++ = ' ';
      at = cp866_body(tokens[i].text, at);
    }
    *at++ = '"';
    wrote(at);
  }
  void utf8_string(std::string_view text) {
    next_item();
    quoted_utf8(text);
  }
  void boolean(bool value) {
    next_item();
    put(value ? "true" : "false");
  }
  void integer(long long value) {
    next_item();
    char* at = room(24);
    wrote(std::to_chars(at, at + 24, value).ptr);
  }
  void mean(const std::optional<double>& m) {
    next_item();
    if (!m) {
      put("null");
      return;
    }
    // The few means a school has, each written by the library once.
    thread_local std::unordered_map<std::uint64_t, std::string> written;
    const double rounded = round_mean(*m);
    std::uint64_t bits;
    std::memcpy(&bits, &rounded, sizeof bits);
    if (written.size() > 4096) written.clear();
    auto [it, fresh] = written.try_emplace(bits);
    if (fresh) it->second = nlohmann::json(rounded).dump();
    put(it->second);
  }

 private:
  enum class Level { Empty, Items };

  // Room for `size` more bytes at the end of what is written, its first byte. The room is
  // made a piece at a time, so that only that much is ever filled ahead; the string itself
  // grows its capacity by doubling.
  char* room(std::size_t size) {
    if (length_ + size > out_.size()) out_.resize(length_ + size + 16384);
    return out_.data() + length_;
  }
  // What was written into the room ends at `end`.
  void wrote(const char* end) { length_ = static_cast<std::size_t>(end - out_.data()); }
  void put(std::string_view text) { wrote(std::copy(text.begin(), text.end(), room(text.size()))); }

  // A code page 866 text in UTF-8, quoted and escaped: six bytes a character at the most.
  void add_cp866(std::string_view text) {
    char* at = room(6 * text.size() + 2);
    *at++ = '"';
    at = cp866_body(text, at);
    *at++ = '"';
    wrote(at);
  }
  static char* cp866_body(std::string_view text, char* at) {
    for (const char ch : text) {
      const auto b = static_cast<unsigned char>(ch);
      const cp866::Utf8Bytes& u = cp866::utf8_table[b];
      if (b >= 0x20 && b != '"' && b != '\\') {
        at[0] = u.bytes[0];
        at[1] = u.bytes[1];
        at[2] = u.bytes[2];
        at += u.length;
        continue;
      }
      const std::string_view escaped = escape(ch);
      at = std::copy(escaped.begin(), escaped.end(), at);
    }
    return at;
  }
  // The escape of a control character, a quotation mark or a backslash.
  static std::string_view escape(char ch) {
    switch (ch) {
      case '\b':
        return "\\b";
      case '\t':
        return "\\t";
      case '\n':
        return "\\n";
      case '\f':
        return "\\f";
      case '\r':
        return "\\r";
      case '"':
        return "\\\"";
      case '\\':
        return "\\\\";
      default:
        break;
    }
    static constexpr std::array<std::array<char, 6>, 32> kControls = [] {
      std::array<std::array<char, 6>, 32> out{};
      constexpr char kHex[] = "0123456789abcdef";
      for (int c = 0; c < 32; ++c) out[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      return out;
    }();
    return {kControls[static_cast<unsigned char>(ch)].data(), 6};
  }

  void quoted_utf8(std::string_view text) {
    char* at = room(6 * text.size() + 2);
    *at++ = '"';
    for (const char ch : text) {
      const auto b = static_cast<unsigned char>(ch);
      if (b >= 0x80 || (b >= 0x20 && ch != '"' && ch != '\\')) {
        *at++ = ch;
        continue;
      }
      const std::string_view escaped = escape(ch);
      at = std::copy(escaped.begin(), escaped.end(), at);
    }
    *at++ = '"';
    wrote(at);
  }

  void open(char bracket) {
    next_item();
    *room(1) = bracket;
    ++length_;
    levels_.push_back(Level::Empty);
  }
  void close(char bracket) {
    const bool empty = levels_.back() == Level::Empty;
    levels_.pop_back();
    if (!empty) separator(false);
    *room(1) = bracket;
    ++length_;
  }
  // Before a value or a member's name: the separator and the indentation, unless the value
  // follows its member's name.
  void next_item() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (levels_.empty()) return;
    const bool comma = levels_.back() == Level::Items;
    levels_.back() = Level::Items;
    separator(comma);
  }
  // A comma (or not), the line end and the indentation of the level, as one piece.
  // Most levels are shallow: those separators are copied as one block of a fixed size, of
  // which only the separator's own length counts.
  void separator(bool comma) {
    const std::size_t indent = 2 * levels_.size();
    const std::size_t length = (comma ? 2 : 1) + indent;
    if (lines_.size() < indent + 2 + kBlock) lines_ = ",\n" + std::string(indent + 2 * kBlock, ' ');
    const char* from = lines_.data() + (comma ? 0 : 1);
    char* at = room(std::max(length, kBlock));
    if (length <= kBlock)
      std::memcpy(at, from, kBlock);
    else
      std::memcpy(at, from, length);
    wrote(at + length);
  }
  static constexpr std::size_t kBlock = 32;

  std::string& out_;
  std::size_t length_;  // of the output written; beyond it, room made ahead
  std::vector<Level> levels_;
  bool after_key_ = false;
  bool finished_ = false;
  std::string lines_;  // ",\n" and blanks enough for the deepest level so far
};

void sheet_json(JsonWriter& w, const std::string& subject, const Cell& c) {
  w.open_object();
  w.key("subject");
  w.cp866_string(subject);
  w.key("sheet");
  w.boolean(c.has_sheet);
  if (c.has_sheet) {
    w.key("grades");
    w.cp866_joined(c.sheet.tokens);
    w.key("marks");
    w.open_array();
    for (const Token& t : c.sheet.tokens)
      if (t.is_mark) w.integer(t.value);
    w.close_array();
    w.key("others");
    w.open_array();
    for (const Token& t : c.sheet.tokens)
      if (!t.is_mark) w.cp866_string(t.text);
    w.close_array();
    w.key("mean");
    w.mean(c.sheet.mean());
  }
  w.close_object();
}

void student_json_of(JsonWriter& w, const ClassReport& r, const StudentRow& row) {
  w.open_object();
  w.key("name");
  w.cp866_string(row.name);
  w.key("sheets");
  w.open_array();
  for (std::size_t j = 0; j < r.subjects.size(); ++j) sheet_json(w, r.subjects[j], row.cells[j]);
  w.close_array();
  w.key("mean");
  w.mean(row.mean);
  w.close_object();
}

// The members every report opens with.
void heading(JsonWriter& w, const ClassReport& r) {
  w.key("class");
  w.cp866_string(r.class_name);
  w.key("date");
  w.utf8_string(r.date);
  w.key("rounding");
  w.utf8_string(rounding_rule_text());
  w.key("subjects");
  w.open_array();
  for (const auto& s : r.subjects) w.cp866_string(s);
  w.close_array();
}
}  // namespace

std::string report_json(const ClassReport& r) {
  std::string out;
  append_report_json(out, r);
  return out;
}

void append_report_json(std::string& out, const ClassReport& r) {
  JsonWriter w(out);
  w.open_object();
  heading(w, r);
  w.key("students");
  w.open_array();
  for (const StudentRow& row : r.rows) student_json_of(w, r, row);
  w.close_array();
  w.key("subject_means");
  w.open_array();
  for (std::size_t k = 0; k < r.subjects.size(); ++k) {
    w.open_object();
    w.key("subject");
    w.cp866_string(r.subjects[k]);
    w.key("mean");
    w.mean(r.subject_means[k]);
    w.close_object();
  }
  w.close_array();
  w.key("class_mean");
  w.mean(r.class_mean);
  w.close_object();
  w.finish();
  out += '\n';
}

std::string student_json(const ClassReport& r) {
  std::string out;
  JsonWriter w(out);
  w.open_object();
  heading(w, r);
  w.key("student");
  student_json_of(w, r, r.rows.front());
  w.close_object();
  w.finish();
  out += '\n';
  return out;
}

}  // namespace classbook::companion
