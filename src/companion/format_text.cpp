// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as aligned tables for the terminal.
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::companion {

namespace {
constexpr std::string_view kNoMean = "—";

std::string shown_mean(const std::optional<double>& m) {
  return m ? mean_text(*m, ',') : std::string(kNoMean);
}

// The row of one sheet: its grades as written, how many marks and other entries, its mean.
std::vector<std::string> sheet_cells(std::string first, const Cell& c) {
  if (!c.has_sheet) return {std::move(first), std::string(_("no sheet"))};
  return {std::move(first), grades_joined_utf8(c.sheet), std::to_string(c.sheet.marks),
          std::to_string(c.sheet.others), shown_mean(c.sheet.mean())};
}

const std::vector<bool> kSheetColumns = {true, true, false, false, false};

// A table made cell by cell, laid out as append_table_text lays it out: the cells' texts one
// after another in one block, each cell's place and width beside them, so that a report of
// every class makes no string a cell.
class Table {
 public:
  explicit Table(const std::vector<bool>& left = {}) : left_(left) {}

  // The cell's text goes to the end of text() between begin() and end().
  std::string& begin() {
    start_ = text_.size();
    return text_;
  }
  void end() { end(columns(std::string_view(text_).substr(start_))); }
  // The same for a cell whose width (in columns) is known.
  void end(std::size_t width) {
    cells_.push_back({static_cast<std::uint32_t>(start_),
                      static_cast<std::uint32_t>(text_.size() - start_),
                      static_cast<std::uint32_t>(width)});
  }
  void cell(std::string_view utf8_text) {
    begin() += utf8_text;
    end();
  }
  void cp866_cell(std::string_view cp866_text) {
    cp866::append_as_utf8(begin(), cp866_text);
    end();
  }
  void number_cell(long long n) {
    char digits[24];
    begin().append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    end();
  }
  void end_row() { row_ends_.push_back(static_cast<std::uint32_t>(cells_.size())); }

  void append_to(std::string& out) const {
    std::vector<std::uint32_t> width;
    std::size_t first = 0;
    for (const std::uint32_t row_end : row_ends_) {
      if (width.size() < row_end - first) width.resize(row_end - first, 0);
      for (std::size_t c = first; c < row_end; ++c)
        width[c - first] = std::max(width[c - first], cells_[c].width);
      first = row_end;
    }
    first = 0;
    for (const std::uint32_t row_end : row_ends_) {
      const std::size_t line_start = out.size();
      for (std::size_t c = first; c < row_end; ++c) {
        const std::size_t j = c - first;
        const bool to_left = j < left_.size() ? left_[j] : j == 0;
        const std::size_t fill = width[j] - cells_[c].width;
        if (j > 0) out += "  ";
        if (!to_left) out.append(fill, ' ');
        out.append(text_, cells_[c].start, cells_[c].size);
        if (to_left) out.append(fill, ' ');
      }
      while (out.size() > line_start && out.back() == ' ') out.pop_back();
      out += '\n';
      first = row_end;
    }
  }

 private:
  struct Cell {
    std::uint32_t start, size, width;
  };
  const std::vector<bool>& left_;
  std::string text_;
  std::size_t start_ = 0;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> row_ends_;
};

void mean_cell(Table& t, const std::optional<double>& m) {
  t.cell(m ? mean_text(*m, ',') : std::string(kNoMean));
}

// The row of one sheet, as sheet_cells makes it.
void sheet_row(Table& t, std::string_view first_utf8, const Cell& c) {
  t.cell(first_utf8);
  if (!c.has_sheet) {
    t.cell(_("no sheet"));
    t.end_row();
    return;
  }
  // The grades as written, in UTF-8: their length first, then every byte in its place, one
  // column a character.
  std::size_t size = 0, width = 0;
  for (const Token& token : c.sheet.tokens) {
    size += !!width;
    width += !!width + token.text.size();
    for (const char ch : token.text)
      size += cp866::utf8_table[static_cast<unsigned char>(ch)].length;
  }
  std::string& grades = t.begin();
  const std::size_t start = grades.size();
  grades.resize(start + size, ' ');
  char* at = grades.data() + start;
  for (const Token& token : c.sheet.tokens) {
    if (at != grades.data() + start) ++at;  // the blank between two is there already
    for (const char ch : token.text) {
      const cp866::Utf8Bytes& u = cp866::utf8_table[static_cast<unsigned char>(ch)];
      for (std::uint8_t k = 0; k < u.length; ++k) *at++ = u.bytes[k];
    }
  }
  t.end(width);
  t.number_cell(c.sheet.marks);
  t.number_cell(c.sheet.others);
  mean_cell(t, c.sheet.mean());
  t.end_row();
}

// The heading of a table of sheets, whose first column holds `first`.
std::vector<std::string> sheet_heading(std::string_view first) {
  return {std::string(first), std::string(_("Grades")), std::string(_("Marks")),
          std::string(_("Others")), std::string(_("Mean"))};
}

// The closing note broken at blanks into lines of at most 80 columns, the terminal's width.
std::string note(std::string_view text) {
  constexpr std::size_t kWidth = 80;
  std::string out, line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && columns(line) + 1 + columns(word) > kWidth) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}
}  // namespace

std::string report_text(const ClassReport& r) {
  std::string out;
  append_report_text(out, r);
  return out;
}

void append_report_text(std::string& out, const ClassReport& r) {
  out += say(_("Class %s: grades and means on %s"), {utf8(r.class_name), r.date}) + "\n\n";

  std::vector<std::vector<std::string>> summary;
  std::vector<std::string> heading = {std::string(_("Student"))};
  for (const auto& s : r.subjects) heading.push_back(utf8(s));
  heading.push_back(std::string(_("Mean")));
  summary.push_back(heading);
  for (const StudentRow& row : r.rows) {
    std::vector<std::string> cells = {utf8(row.name)};
    for (const Cell& c : row.cells)
      cells.push_back(c.has_sheet ? shown_mean(c.sheet.mean()) : std::string(_("none")));
    cells.push_back(shown_mean(row.mean));
    summary.push_back(std::move(cells));
  }
  std::vector<std::string> means = {std::string(_("Class mean"))};
  for (const auto& m : r.subject_means) means.push_back(shown_mean(m));
  means.push_back(shown_mean(r.class_mean));
  summary.push_back(means);
  append_table_text(out, summary);

  std::vector<std::string> names;  // each student's, once for all the subjects
  for (const StudentRow& row : r.rows) names.push_back(utf8(row.name));
  const std::vector<std::string> heading_cells = sheet_heading(_("Student"));
  for (std::size_t j = 0; j < r.subjects.size(); ++j) {
    out += "\n" + utf8(r.subjects[j]) + "\n";
    Table rows(kSheetColumns);
    for (const std::string& h : heading_cells) rows.cell(h);
    rows.end_row();
    for (std::size_t i = 0; i < r.rows.size(); ++i) sheet_row(rows, names[i], r.rows[i].cells[j]);
    rows.cell(_("Class mean"));
    for (int k = 0; k < 3; ++k) rows.cell("");
    mean_cell(rows, r.subject_means[j]);
    rows.end_row();
    rows.append_to(out);
  }
  out += "\n" + note(rounding_rule_text());
}

std::string student_text(const ClassReport& r) {
  const StudentRow& row = r.rows.front();
  std::string out =
      say(_("%s, class %s: grades on %s"), {utf8(row.name), utf8(r.class_name), r.date}) + "\n\n";
  std::vector<std::vector<std::string>> rows = {sheet_heading(_("Subject"))};
  for (std::size_t j = 0; j < r.subjects.size(); ++j)
    rows.push_back(sheet_cells(utf8(r.subjects[j]), row.cells[j]));
  rows.push_back({std::string(_("Mean of subjects")), "", "", "", shown_mean(row.mean)});
  out += table_text(rows, kSheetColumns);
  out += "\n" + note(rounding_rule_text());
  return out;
}

}  // namespace classbook::companion
