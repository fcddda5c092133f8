// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reports as one self-contained printable page for the paper archive: A4, the class, the
// date, the tables; no scripts, no fonts or pictures fetched from anywhere.
#include "platform/i18n/i18n.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

namespace {
// A class this long gives every subject a page of its own; shorter subjects only never
// split across a page.
constexpr std::size_t kRowsForPageEach = 20;
// A summary of more subjects than this goes on a landscape page, in a smaller type, so that
// all of its columns fit.
constexpr std::size_t kSubjectsForLandscape = 6;

// The class names here are the ones the functions below write: "n" for number columns, "mean" for
// a closing row, "page", "wide" and "rule". Renaming one means changing both places. The
// table-header-group display repeats a table's headings on each sheet of paper it runs over, and
// the page-break properties are the older spelling of the break ones.
constexpr std::string_view kStyle =
    "@page { size: A4; margin: 15mm; }\n"
    "body { font-family: 'DejaVu Serif', 'Times New Roman', serif; font-size: 9.5pt; }\n"
    "h1 { font-size: 16pt; margin: 0 0 2mm; }\n"
    "h2 { font-size: 12pt; margin: 5mm 0 2mm; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "thead { display: table-header-group; }\n"
    "th, td { border: 0.3mm solid #000; padding: 0.6mm 2mm; text-align: left; }\n"
    "td.n, th.n { text-align: right; }\n"
    "tr.mean td { font-weight: bold; }\n"
    "section { break-inside: avoid; page-break-inside: avoid; }\n"
    "section.page { break-before: page; page-break-before: always; }\n"
    "@page wide { size: A4 landscape; margin: 10mm 12mm; }\n"
    "section.wide { page: wide; font-size: 7.5pt; }\n"
    "section.wide h1 { font-size: 13pt; } section.wide h2 { margin-top: 2mm; }\n"
    "section.wide th, section.wide td { padding: 0.2mm 1mm; }\n"
    "p.rule { margin-top: 5mm; font-size: 9pt; }\n";

// An absent mean gives a dash, not a zero. A mean of 4.125 is shown as 4,13; such text needs no
// escaping.
std::string mean_cell(const std::optional<double>& m) {
  return "<td class=\"n\">" + (m ? mean_text(*m, ',') : std::string("—")) + "</td>";
}

// Headings come in as plain text and are escaped here. Their order, left list then right list, has
// to match the cells of the rows put under them.
std::string head_row(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  std::string out = "<thead><tr>";
  for (const auto& h : left) out += "<th>" + html_escape(h) + "</th>";
  for (const auto& h : right) out += "<th class=\"n\">" + html_escape(h) + "</th>";
  return out + "</tr></thead>\n";
}

std::string sheet_row(const std::string& first, const Cell& c) {
  std::string out = "<tr><td>" + html_escape(first) + "</td>";
  // The notice spans grades, marks, others and mean, so the row still fills five columns. A sheet
  // without marks takes the full path below instead, with 0 marks and a dash.
  if (!c.has_sheet)
    return out + "<td colspan=\"4\">" + html_escape(std::string(_("no sheet"))) + "</td></tr>\n";
  out += "<td>" + html_escape(grades_joined_utf8(c.sheet)) + "</td>";
  out += "<td class=\"n\">" + std::to_string(c.sheet.marks) + "</td>";
  out += "<td class=\"n\">" + std::to_string(c.sheet.others) + "</td>";
  return out + mean_cell(c.sheet.mean()) + "</tr>\n";
}

// The title is plain text and is escaped here, while the body is inserted as markup, so whoever
// builds the body must escape the names in it.
std::string page(const std::string& title, const std::string& body) {
  // TRANSLATORS: the language's code, for the HTML report's lang attribute.
  const std::string language(_("en"));
  return "<!DOCTYPE html>\n<html lang=\"" + language +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_escape(title) +
         "</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n" + body +
         "<p class=\"rule\">" + html_escape(std::string(rounding_rule_text())) +
         "</p>\n</body>\n</html>\n";
}

// The numbers' headings of a table of sheets.
std::vector<std::string> sheet_numbers() {
  // Same order as the last three cells that sheet_row writes.
  return {std::string(_("Marks")), std::string(_("Others")), std::string(_("Mean"))};
}
}  // namespace

// The means must have been computed beforehand: they are only read here, with one subject mean
// expected for each subject.
std::string report_html(const ClassReport& r) {
  // Escaped once for the headings inside the body; the page title at the end takes the raw name,
  // since page() would escape this one twice.
  const std::string class_name = html_escape(utf8(r.class_name));
  // The title opens the summary's section, so that a landscape summary starts with it.
  std::string body =
      std::string(r.subjects.size() > kSubjectsForLandscape ? "<section class=\"wide\">\n"
                                                            : "<section>\n") +
      "<h1>" + say(_("Class %s"), {class_name}) + "</h1>\n<p>" +
      html_escape(say(_("Grades and means on %s"), {r.date})) + "</p>\n<h2>" +
      html_escape(std::string(_("Summary"))) + "</h2>\n<table>\n";
  std::vector<std::string> subjects;
  for (const auto& s : r.subjects) subjects.push_back(utf8(s));
  subjects.push_back(std::string(_("Mean")));
  body += head_row({std::string(_("Student"))}, subjects) + "<tbody>\n";
  for (const StudentRow& row : r.rows) {
    body += "<tr><td>" + html_escape(utf8(row.name)) + "</td>";
    // A cell can say three things: a mean, a dash for a sheet with no marks, or "none" for no
    // sheet.
    for (const Cell& c : row.cells)
      body += c.has_sheet ? mean_cell(c.sheet.mean())
                          : "<td class=\"n\">" + html_escape(std::string(_("none"))) + "</td>";
    body += mean_cell(row.mean) + "</tr>\n";
  }
  body += "<tr class=\"mean\"><td>" + html_escape(std::string(_("Class mean"))) + "</td>";
  for (const auto& m : r.subject_means) body += mean_cell(m);
  // This is the mean of the students' means, not of the cells beside it. With one student at 5 and
  // 4 and another at 3 in the first subject only, the subject means are 4 and 4, but the class
  // mean is (4.5 + 3) / 2 = 3.75.
  body += mean_cell(r.class_mean) + "</tr>\n</tbody>\n</table>\n</section>\n";

  // The comparison is strict: 20 students keep the subjects flowing on, 21 start each on a new
  // page.
  const bool page_each = r.rows.size() > kRowsForPageEach;
  for (std::size_t j = 0; j < r.subjects.size(); ++j) {
    body += page_each ? "<section class=\"page\">\n" : "<section>\n";
    body += "<h2>" + say(_("%s — class %s"), {html_escape(utf8(r.subjects[j])), class_name}) +
            "</h2>\n<table>\n";
    body += head_row({std::string(_("Student")), std::string(_("Grades"))}, sheet_numbers()) +
            "<tbody>\n";
    // Cells are matched to subjects by position, so every row needs a cell for each subject, even
    // one without a sheet.
    for (const StudentRow& row : r.rows) body += sheet_row(utf8(row.name), row.cells[j]);
    body += "<tr class=\"mean\"><td colspan=\"4\">" + html_escape(std::string(_("Class mean"))) +
            "</td>" + mean_cell(r.subject_means[j]) + "</tr>\n</tbody>\n</table>\n</section>\n";
  }
  return page(say(_("Class %s, %s"), {utf8(r.class_name), r.date}), body);
}

std::string student_html(const ClassReport& r) {
  // The report must hold at least one row; only the first is used.
  const StudentRow& row = r.rows.front();
  std::string body =
      "<h1>" +
      say(_("%s, class %s"), {html_escape(utf8(row.name)), html_escape(utf8(r.class_name))}) +
      "</h1>\n<p>" + html_escape(say(_("Grades on %s"), {r.date})) + "</p>\n<section>\n<table>\n" +
      head_row({std::string(_("Subject")), std::string(_("Grades"))}, sheet_numbers()) +
      "<tbody>\n";
  for (std::size_t j = 0; j < r.subjects.size(); ++j)
    body += sheet_row(utf8(r.subjects[j]), row.cells[j]);
  // Subjects weigh the same however many marks they hold: a 5 from one mark and a 3 from ten give
  // 4.
  body += "<tr class=\"mean\"><td colspan=\"4\">" +
          html_escape(std::string(_("Mean of subjects"))) + "</td>" + mean_cell(row.mean) +
          "</tr>\n</tbody>\n</table>\n</section>\n";
  return page(say(_("%s, class %s, %s"), {utf8(row.name), utf8(r.class_name), r.date}), body);
}

}  // namespace classbook::companion
