// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// classbook-tree's commands as a table: each command's operands, options and help beside the
// routine that runs it.
#include "companion/cli.hpp"
#include "platform/system/system.hpp"

namespace classbook::companion {

namespace {

// Shared by the commands whose result can go to a file: report, student and export each list this
// same option, so its spelling and help stay alike in all three. An option here is its name, the
// placeholder for its value and its help text. FILE is a word that stands for something else, so
// it is marked with N_ for translation; the marker leaves the string as it is, and the translation
// is looked up when the text is used.
const command_line::Option kOutput = {"--output", N_("FILE"),
                                      N_("write to FILE instead of standard output")};

// For report and student only, whose routines both pass format_option the same four names with
// text as the default. A format added or dropped here has to change in run_report and run_student
// too, else the help and the accepted values part ways. The other commands with --format take
// different sets (text|json for check and history, json|csv for export) and spell out their own.
// The value list has no N_ because these are words the user types literally. The csv line
// describes what report_csv and student_csv write.
const command_line::Option kReportFormat = {
    "--format", "text|csv|html|json",
    N_("text: a table for the terminal (the default);\n"
       "csv: for a spreadsheet: UTF-8 with a BOM, \";\", a decimal comma;\n"
       "html: one page for printing (A4);\n"
       "json: for other programs")};

// The editor is the host's usual one, and the help says which.
std::string_view edit_details() {
  // Two whole texts, not one with the editor's name put in, because N_ can only mark a complete
  // literal and a translator then sees each help text in one piece. Both results are views of
  // string literals, so they stay valid for the whole run.
  if (system::editor_choice() == system::EditorChoice::EditorNotepad)
    return N_(
        "Opens the student's sheet (or the class list, or the subject's teacher\n"
        "list) in the editor of %EDITOR% (else Notepad), as UTF-8 text with\n"
        "LF line ends. When the editor ends well and the text has changed, writes\n"
        "it back in CP866 with CR LF line ends, whole and under the same lock as\n"
        "classbook's saves. Refuses (keeping the edit in the file it names) when\n"
        "the text holds characters CP866 lacks, or when the file changed during\n"
        "the edit.\n");
  // Reached for every choice other than Notepad. This text differs from the one above only in its
  // second line, which names the variables and the fallback editor. A change to the rest of the
  // wording belongs in both, and each is a separate entry for the translators.
  return N_(
      "Opens the student's sheet (or the class list, or the subject's teacher\n"
      "list) in the editor of $VISUAL or $EDITOR (else vi), as UTF-8 text with\n"
      "LF line ends. When the editor ends well and the text has changed, writes\n"
      "it back in CP866 with CR LF line ends, whole and under the same lock as\n"
      "classbook's saves. Refuses (keeping the edit in the file it names) when\n"
      "the text holds characters CP866 lacks, or when the file changed during\n"
      "the edit.\n");
}

}  // namespace

// Builds the table on the first call and hands the same one to every later caller. Each entry
// pairs a description, from which the help can be told, with the routine that runs the command.
// The description only announces things: the routine still checks its operands and asks for its
// options by name, as run_report does with args.has("--all"), so a name changed here must change
// there as well. A new command needs its entry here and its routine declared where this file can
// see it.
const std::vector<Command>& commands() {
  // A function-local static is initialised once, even when several threads arrive together.
  // edit_details() runs during that one initialisation, so the editor named in the help of edit is
  // settled at the first call and does not follow a later change of the environment. The named
  // fields must keep the order in which the type declares them, or the code does not compile; a
  // field left out takes its default. Empty operands mean that the command takes none, as with
  // check and export, and an empty value placeholder marks a plain switch such as --all or
  // --dry-run. Only edit sets .usage, since its three forms, one a line, do not fit a single
  // operand text.
  static const std::vector<Command> all = {
      {{.name = "report",
        .operands = N_("CLASS [SUBJECT...]"),
        .summary = N_("a class's grades and means by subject"),
        .details = N_("The class's students (in the order of the class list) by subject (every\n"
                      "subject directory of the class in alphabetical order, or the SUBJECTs\n"
                      "named): each sheet's grades, the number of marks, the other entries (н,\n"
                      "зач, 4+: shown and counted apart, not in the mean) and the mean; each\n"
                      "student's mean across subjects and the class's mean in each subject.\n"
                      "Means to hundredths, halves rounded up (4.125 -> 4.13).\n"),
        .options = {kReportFormat,
                    kOutput,
                    {"--all", "",
                     N_("every class of the tree in turn, without CLASS (JSON: a list of "
                        "reports)")}}},
       run_report},
      {{.name = "student",
        .operands = N_("CLASS NAME"),
        .summary = N_("one student across all subjects of his class"),
        .details = N_("One student across all subjects of his class: the grades, the number of\n"
                      "marks, the other entries and the mean in each subject, and the mean\n"
                      "across subjects. The student is looked up in the class list; names differ\n"
                      "by their first 8 letters, letter case ignored.\n"),
        .options = {kReportFormat, kOutput}},
       run_student},
      {{.name = "check",
        .operands = "",
        .summary = N_("check the whole data tree, changing nothing"),
        .details = N_("Reads the whole data tree and tells every damage with its path and line:\n"
                      "bytes that do not look like CP866 text; a class list without the end of\n"
                      "its last line and a teacher record without its three trailing blanks;\n"
                      "empty and repeated lines of a class list; sheets of students the list\n"
                      "lacks, and two students on one sheet (the same first 8 letters); a sheet\n"
                      "without its name line; teacher directories whose name cannot be the first\n"
                      "7 letters of a subject; temporary files left by a failure; everything that\n"
                      "is neither a regular file nor a directory, and links out of the tree;\n"
                      "files larger than 1 MiB; a classbook-tree journal of changes with a cut\n"
                      "line, a line that is no JSON or a broken chain of hashes.\n"
                      "Changes nothing.\n"
                      "\n"
                      "Notes (entries in a grades line that are no marks: н, нб, зач, 4+, 5-...;\n"
                      "other words there; a student without a sheet in a subject of the class)\n"
                      "are no damage: they are listed only with --notes (in JSON always, with a\n"
                      "severity field).\n"
                      "\n"
                      "A sound tree: nothing is printed, exit code 0; damage found: 1.\n"),
        .options = {{"--notes", "", N_("list the notes too")},
                    {"--format", "text|json",
                     N_("text: a list for the terminal (the default); json: for other "
                        "programs")}}},
       run_check},
      {{.name = "import",
        .operands = N_("CLASS FILE"),
        .summary = N_("register the students of a file in a class"),
        .details = N_("Registers in the class the students of a text or CSV file (UTF-8 or\n"
                      "CP866): one student a line, his name followed by his subjects, separated\n"
                      "by \";\", \",\" or a tab; the subjects of --subjects are added to each.\n"
                      "Does exactly what registering a student in classbook does: the subject\n"
                      "directories, the sheets with the name (sheets that exist keep their\n"
                      "grades), one line in the class list. The class directory and its class\n"
                      "list must exist, else nothing is written.\n"),
        .options = {{"--subjects", N_("S1,S2..."), N_("subjects for every student")},
                    {"--dry-run", "", N_("only list what would be done")}}},
       run_import},
      {{.name = "edit",
        .operands = N_("CLASS SUBJECT NAME"),
        .summary = N_("correct a student's sheet in an editor"),
        .details = edit_details(),
        .options = {{"--class-list", "", N_("edit the class list of CLASS")},
                    {"--teachers", "", N_("edit the teacher list of SUBJECT")}},
        .usage = N_("CLASS SUBJECT NAME\n"
                    "--class-list CLASS\n"
                    "--teachers SUBJECT\n")},
       run_edit},
      {{.name = "backup",
        .operands = N_("[FILE]"),
        .summary = N_("an archive of the whole tree (register-YYYY-MM-DD.tar.gz)"),
        .details = N_("The whole data tree in one archive: register-YYYY-MM-DD.tar.gz in the\n"
                      "current directory, or FILE (.tar.gz, .tgz or .zip, by the end of its\n"
                      "name). The archive is taken under the locks of all directories, so it is\n"
                      "a consistent snapshot even while teachers save grades.\n"),
        .options = {}},
       run_backup},
      {{.name = "export",
        .operands = "",
        .summary = N_("the whole tree as JSON or CSV for another program"),
        .details = N_("The whole tree for moving to another system: teachers by subject,\n"
                      "classes, students, sheets with their grades lines and their marks read.\n"
                      "JSON by default; CSV in the same form as report's (UTF-8 with a BOM,\n"
                      "\";\").\n"),
        .options = {{"--format", "json|csv", N_("json (the default) or csv")},
                    kOutput,
                    {"--with-history", "",
                     N_("the journal of the changes classbook-tree made too (see history)")}}},
       run_export},
      {{.name = "marks",
        .operands = N_("CLASS SUBJECT"),
        .summary = N_("a lesson's entries for the whole class in one pass"),
        .details = N_("The students come in the order of the class list, each with the entries\n"
                      "of his sheet. Type a student's entries separated by blanks (marks 1-5,\n"
                      "4+, 5-, н, нб, б, зач, незач, осв) and Enter; an empty line passes the\n"
                      "student over, Ctrl-D ends the lesson. An unknown entry is asked for\n"
                      "again. A student's entries are saved to his sheet at once, as classbook\n"
                      "saves (whole, under the same lock), and go into the journal of changes.\n"
                      "A student without a sheet in the subject is passed over: no sheet is\n"
                      "made. The lines may come through a pipe too (for scripts).\n"),
        .options = {{"--from", N_("FILE"),
                     N_("the entries from a file of \"name;entries\" lines (or tab-separated),\n"
                        "UTF-8 with or without a BOM; the file is checked whole first, and one\n"
                        "bad line refuses the whole file: then nothing is written")}}},
       run_marks},
      {{.name = "history",
        .operands = N_("[CLASS [NAME]]"),
        .summary = N_("the journal of the changes classbook-tree made"),
        .details = N_("The changes classbook-tree made to the tree (marks, edit, import), from\n"
                      "the journal .classbook.journal at the tree's root: when, who and on which\n"
                      "machine, which command, which file and what changed, for the whole tree,\n"
                      "one class or one student, oldest first. When the journal is damaged, it\n"
                      "shows what can be read and ends with exit code 1.\n"),
        .options = {{"--format", "text|json",
                     N_("text: for reading (the default); json: for other programs")}}},
       run_history},
  };
  // A reference, not a copy: the table is const and never grows after it is built, so a caller may
  // keep a pointer or reference to an entry until the program's static objects are destroyed at
  // exit.
  return all;
}

}  // namespace classbook::companion
