// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What the formatters share: UTF-8 of names, column widths, CSV fields, HTML escapes, and
// the choice of format.
#include <algorithm>

#include "platform/cp866/cp866.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

std::string utf8(std::string_view cp866_text) {
  return cp866::to_utf8(cp866_text);
}

std::size_t columns(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string table_text(const std::vector<std::vector<std::string>>& rows,
                       const std::vector<bool>& left) {
  std::string out;
  append_table_text(out, rows, left);
  return out;
}

void append_table_text(std::string& out, const std::vector<std::vector<std::string>>& rows,
                       const std::vector<bool>& left) {
  // Each cell's width once, row after row, for the widths of the columns and the fills.
  std::vector<std::size_t> cell_width, width;
  for (const auto& row : rows)
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (width.size() <= j) width.resize(j + 1, 0);
      cell_width.push_back(columns(row[j]));
      width[j] = std::max(width[j], cell_width.back());
    }
  std::size_t cell = 0;
  for (const auto& row : rows) {
    const std::size_t line_start = out.size();
    for (std::size_t j = 0; j < row.size(); ++j) {
      const bool to_left = j < left.size() ? left[j] : j == 0;
      const std::size_t fill = width[j] - cell_width[cell++];
      if (j > 0) out += "  ";
      if (!to_left) out.append(fill, ' ');
      out += row[j];
      if (to_left) out.append(fill, ' ');
    }
    while (out.size() > line_start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
}

std::string grades_joined(const Sheet& s) {
  std::size_t size = 0;
  for (const Token& t : s.tokens) size += t.text.size() + 1;
  std::string out;
  out.reserve(size);
  for (const Token& t : s.tokens) {
    if (!out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

std::string grades_joined_utf8(const Sheet& s) {
  // Its length first, then every byte written in its place: a report shows every sheet so.
  std::size_t size = 0;
  for (const Token& t : s.tokens) {
    size += !!size;
    for (const char c : t.text) size += cp866::utf8_table[static_cast<unsigned char>(c)].length;
  }
  std::string out(size, ' ');
  char* at = out.data();
  for (const Token& t : s.tokens) {
    if (at != out.data()) ++at;  // the blank between two tokens is there already
    for (const char c : t.text) {
      const cp866::Utf8Bytes& u = cp866::utf8_table[static_cast<unsigned char>(c)];
      for (std::uint8_t k = 0; k < u.length; ++k) *at++ = u.bytes[k];
    }
  }
  return out;
}

std::string csv_field(std::string_view text) {
  std::string out;
  append_csv_field(out, text);
  return out;
}

void append_csv_field(std::string& out, std::string_view text) {
  // A spreadsheet takes a field that opens with one of these for a formula and runs it (a
  // hand-edited grade line " -3 5", or a name typed "=..."); with an apostrophe before it
  // the spreadsheet shows the field as text.
  const bool formula_like = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' ||
                                              text[0] == '@' || text[0] == '\t' || text[0] == '\r');
  const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
    return c == ';' || c == '"' || c == '\r' || c == '\n';
  });
  if (quoted) out += '"';
  if (formula_like) out += '\'';
  if (!quoted) {
    out += text;
    return;
  }
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<Format> format_named(std::string_view name) {
  if (name == "text") return Format::Text;
  if (name == "csv") return Format::Csv;
  if (name == "html") return Format::Html;
  if (name == "json") return Format::Json;
  return std::nullopt;
}

std::string format_report(const ClassReport& r, Format f) {
  switch (f) {
    case Format::Text:
      return report_text(r);
    case Format::Csv:
      return report_csv(r);
    case Format::Html:
      return report_html(r);
    case Format::Json:
      return report_json(r);
  }
  return {};
}

void append_report(std::string& out, const ClassReport& r, Format f) {
  switch (f) {
    case Format::Text:
      return append_report_text(out, r);
    case Format::Json:
      return append_report_json(out, r);
    default:
      out += format_report(r, f);
  }
}

std::string format_student(const ClassReport& r, Format f) {
  switch (f) {
    case Format::Text:
      return student_text(r);
    case Format::Csv:
      return student_csv(r);
    case Format::Html:
      return student_html(r);
    case Format::Json:
      return student_json(r);
  }
  return {};
}

}  // namespace classbook::companion
