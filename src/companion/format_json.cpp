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

#include "platform/cp866/cp866.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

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
    // The reports' member names are plain ASCII words: quoted as they stand, in one piece.
    char text[40];
    if (name.size() + 4 <= sizeof text && std::all_of(name.begin(), name.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || c == '_';
        })) {
      text[0] = '"';
      std::copy(name.begin(), name.end(), text + 1);
      std::copy_n("\": ", 3, text + 1 + name.size());
      out_.append(text, name.size() + 4);
    } else {
      quoted_utf8(name);
      out_.append(": ", 2);
    }
    after_key_ = true;
  }

  void cp866_string(std::string_view text) {
    next_item();
    quoted_cp866(text);
  }
  // The texts of the tokens joined by blanks, as one string (grades_joined, not made).
  void cp866_joined(const std::vector<Token>& tokens) {
    next_item();
    std::string& joined = scratch_;
    joined.clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i) joined += ' ';
      joined += tokens[i].text;
    }
    add_cp866(joined, true);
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
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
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

  void quoted_cp866(std::string_view text) { add_cp866(text, true); }
  // A code page 866 text in UTF-8, escaped: written through a pointer into room made for
  // the longest it can get (six bytes a character), as a school's names and marks pass here.
  void add_cp866(std::string_view text, bool quoted = false) {
    const std::size_t start = out_.size();
    out_.resize(start + 6 * text.size() + 2);
    char* at = out_.data() + start;
    if (quoted) *at++ = '"';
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
    if (quoted) *at++ = '"';
    out_.resize(static_cast<std::size_t>(at - out_.data()));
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
    out_.append(1, bracket);
    levels_.push_back(Level::Empty);
  }
  void close(char bracket) {
    const bool empty = levels_.back() == Level::Empty;
    levels_.pop_back();
    if (!empty) out_.append(separator(false));
    out_.append(1, bracket);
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
    out_.append(separator(comma));
  }
  // A comma (or not), the line end and the indentation of the level, as one piece.
  std::string_view separator(bool comma) {
    const std::size_t indent = 2 * levels_.size();
    if (lines_.size() < indent + 2) lines_ = ",\n" + std::string(indent + 32, ' ');
    return std::string_view(lines_).substr(comma ? 0 : 1, (comma ? 2 : 1) + indent);
  }
  void ascii(char ch) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == '"' || ch == '\\')
      out_ += escape(ch);
    else
      out_ += ch;
  }

  std::string& out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  std::string lines_;    // ",\n" and blanks enough for the deepest level so far
  std::string scratch_;  // a joined text before it is written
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
  out += '\n';
  return out;
}

}  // namespace classbook::companion
