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

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/cp866/cp866.hpp"
#include "tree/core.hpp"

namespace classbook::tree {

namespace {

// A JSON text being written, one level at a time.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void open_object() { open('{'); }
  void close_object() { close('}'); }
  void open_array() { open('['); }
  void close_array() { close(']'); }

  // The next member's name; its value follows.
  void key(std::string_view name) {
    next_item();
    quoted_utf8(name);
    out_ += ": ";
    after_key_ = true;
  }

  void cp866_string(std::string_view text) {
    next_item();
    out_ += '"';
    for (const char ch : text) {
      const auto b = static_cast<unsigned char>(ch);
      if (b >= 0x80) {
        const cp866::Utf8Bytes& u = cp866::utf8_table[b];
        out_.append(u.bytes, u.length);
      } else {
        ascii(ch);
      }
    }
    out_ += '"';
  }
  void utf8_string(std::string_view text) {
    next_item();
    quoted_utf8(text);
  }
  void boolean(bool value) {
    next_item();
    out_ += value ? "true" : "false";
  }
  void integer(long long value) {
    next_item();
    out_ += std::to_string(value);
  }
  void mean(const std::optional<double>& m) {
    next_item();
    if (!m) {
      out_ += "null";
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
    out_ += it->second;
  }

 private:
  enum class Level { Empty, Items };

  void quoted_utf8(std::string_view text) {
    out_ += '"';
    for (const char ch : text) {
      if (static_cast<unsigned char>(ch) >= 0x80)
        out_ += ch;
      else
        ascii(ch);
    }
    out_ += '"';
  }

  void open(char bracket) {
    next_item();
    out_ += bracket;
    levels_.push_back(Level::Empty);
  }
  void close(char bracket) {
    const bool empty = levels_.back() == Level::Empty;
    levels_.pop_back();
    if (!empty) new_line();
    out_ += bracket;
  }
  // Before a value or a member's name: the separator and the indentation, unless the value
  // follows its member's name.
  void next_item() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (levels_.empty()) return;
    if (levels_.back() == Level::Items) out_ += ',';
    levels_.back() = Level::Items;
    new_line();
  }
  void new_line() {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
  }
  void ascii(char ch) {
    switch (ch) {
      case '\b':
        out_ += "\\b";
        return;
      case '\t':
        out_ += "\\t";
        return;
      case '\n':
        out_ += "\\n";
        return;
      case '\f':
        out_ += "\\f";
        return;
      case '\r':
        out_ += "\\r";
        return;
      case '"':
        out_ += "\\\"";
        return;
      case '\\':
        out_ += "\\\\";
        return;
      default:
        break;
    }
    if (static_cast<unsigned char>(ch) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out_ += "\\u00";
      out_ += kHex[static_cast<unsigned char>(ch) >> 4];
      out_ += kHex[ch & 0xF];
      return;
    }
    out_ += ch;
  }

  std::string& out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

void sheet_json(JsonWriter& w, const std::string& subject, const Cell& c) {
  w.open_object();
  w.key("subject");
  w.cp866_string(subject);
  w.key("sheet");
  w.boolean(c.has_sheet);
  if (c.has_sheet) {
    w.key("grades");
    w.cp866_string(grades_joined(c.sheet));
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
  return out + "\n";
}

std::string student_json(const ClassReport& r) {
  std::string out;
  JsonWriter w(out);
  w.open_object();
  heading(w, r);
  w.key("student");
  student_json_of(w, r, r.rows.front());
  w.close_object();
  return out + "\n";
}

}  // namespace classbook::tree
