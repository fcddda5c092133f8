// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The pure core of classbook-tree: grades read off a sheet's lines, means and their rounding,
// Russian alphabetical order, and the reports built from them. No I/O here: the commands
// read the tree and hand the lines in; the formatters turn reports into text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace classbook::companion {

// One blank-separated token of a grade line, as written (code page 866). A mark is a whole
// number; anything else (н, зач, 4+) is kept, shown and counted apart, never averaged.
struct Token {
  std::string text;
  bool is_mark = false;
  int value = 0;
};

// A student's sheet in one subject: the name line, then the grades of every later line.
struct Sheet {
  std::string name_line;
  std::vector<Token> tokens;
  int marks = 0;   // how many tokens are marks
  int others = 0;  // how many are not
  long long sum = 0;
  std::optional<double> mean() const;
};

// The lines are the sheet's lines as the register reads them (the first is the name line).
// Grades on later lines are taken as if they followed on one line.
Sheet parse_sheet(const std::vector<std::string>& lines);
// The tokens of one grade line.
std::vector<Token> parse_grades(std::string_view line);
// The same, added to the end of `tokens`.
void add_grades(std::string_view line, std::vector<Token>& tokens);
// Sets the sheet's counts and sum from its tokens.
void count_grades(Sheet& s);

// The rounding of every mean shown: to hundredths, half up (4,125 -> 4,13; 4,124 -> 4,12).
// Means of means are taken from the unrounded means.
double round_mean(double mean);
// "4,13" (decimal comma) or "4.13" (decimal point), always two decimals.
std::string mean_text(double mean, char decimal_mark);
// The mean of the values present; nullopt when none is.
std::optional<double> mean_of(const std::vector<std::optional<double>>& values);

// Orders two code page 866 texts as a Russian dictionary does: letter case ignored, Ё right
// after Е, Latin after Cyrillic; ties broken by the bytes.
bool russian_less(std::string_view a, std::string_view b);

// ---- Reports

// A student's sheet in a subject of his class, or none.
struct Cell {
  bool has_sheet = false;
  Sheet sheet;
};

struct StudentRow {
  std::string name;            // as in the class list (code page 866)
  std::vector<Cell> cells;     // one per subject of the report
  std::optional<double> mean;  // the mean of his subject means
};

// The class's students (class-list order) across subjects (Russian alphabetical order).
struct ClassReport {
  std::string class_name;
  std::string date;  // "2026-12-22"
  std::vector<std::string> subjects;
  std::vector<StudentRow> rows;
  std::vector<std::optional<double>> subject_means;  // the class mean of each subject
  std::optional<double> class_mean;                  // the mean of the students' means
};

// Fills in the means of rows whose cells are set.
void compute_means(ClassReport& report);

// The rounding rule as the reports state it.
std::string_view rounding_rule_text();  // UTF-8

// Formatters: UTF-8 text for output. A student report is a class report of one row.
enum class Format { Text, Csv, Html, Json };
std::optional<Format> format_named(std::string_view name);

std::string report_text(const ClassReport& r);
void append_report_text(std::string& out, const ClassReport& r);
std::string report_csv(const ClassReport& r);
std::string report_html(const ClassReport& r);
std::string report_json(const ClassReport& r);
void append_report_json(std::string& out, const ClassReport& r);
std::string format_report(const ClassReport& r, Format f);
// The same, added to the end of `out`: a writer of many reports keeps one buffer for all.
void append_report(std::string& out, const ClassReport& r, Format f);

std::string student_text(const ClassReport& r);
std::string student_csv(const ClassReport& r);
std::string student_html(const ClassReport& r);
std::string student_json(const ClassReport& r);
std::string format_student(const ClassReport& r, Format f);

// ---- Looking at a file's bytes, as check does.

// The file's lines as written: CR LF, a lone CR or a lone LF ends one, a Ctrl-Z ends the
// file. `final_line_end` tells whether the last line had its end.
struct RawLines {
  std::vector<std::string> lines;
  bool final_line_end = false;
};
RawLines raw_lines(std::string_view bytes);
// The same lines as views into the bytes, for a reader that only looks at them.
struct RawLineViews {
  std::vector<std::string_view> lines;
  bool final_line_end = false;
};
RawLineViews raw_line_views(std::string_view bytes);
// The same into `out`, whose room is kept for the next file.
void raw_line_views(std::string_view bytes, RawLineViews& out);

// What makes bytes no code page 866 text: control bytes other than CR and LF, DEL (a
// Ctrl-Z ends the text), or Cyrillic written as UTF-8. The line of the first such byte.
struct TextFault {
  std::string message;  // UTF-8
  int line = 0;
};
std::optional<TextFault> text_fault(std::string_view bytes);
// raw_line_views into `out` and text_fault of the same bytes, in one look at each byte: check
// wants both of every file of the tree.
std::optional<TextFault> lines_and_text_fault(std::string_view bytes, RawLineViews& out);

// ---- Text for a terminal.

// A UTF-8 text as it may be shown on a terminal: control characters (DEL among them) as the
// glyphs code page 866 has for them, as the register's screen shows them; C1 controls and
// bytes that are no UTF-8 as "?". With `keep_line_ends`, LF and CR LF stay line ends.
std::string visible(std::string_view utf8_text, bool keep_line_ends = false);

// ---- Helpers the formatters share.

// UTF-8 of a code page 866 text.
std::string utf8(std::string_view cp866_text);
// Columns a UTF-8 text takes on a terminal: one a character (Cyrillic, Latin, dashes alike).
std::size_t columns(std::string_view utf8_text);
// An aligned table for the terminal: cells in UTF-8, columns two blanks apart, the first
// column left-aligned and the others right-aligned unless `left` says otherwise.
std::string table_text(const std::vector<std::vector<std::string>>& rows,
                       const std::vector<bool>& left = {});
void append_table_text(std::string& out, const std::vector<std::vector<std::string>>& rows,
                       const std::vector<bool>& left = {});
// The grade tokens joined by blanks, as written.
std::string grades_joined(const Sheet& s);
// The same in UTF-8: utf8(grades_joined(s)).
std::string grades_joined_utf8(const Sheet& s);
// One CSV field, quoted when it holds the separator, a quote or a line end, and with an
// apostrophe before it when it opens as a spreadsheet formula would (=, +, -, @, Tab, CR).
std::string csv_field(std::string_view utf8_text);
// The same, added to the end of `out`.
void append_csv_field(std::string& out, std::string_view utf8_text);
// UTF-8 with &, <, >, " escaped.
std::string html_escape(std::string_view utf8_text);

}  // namespace classbook::companion
