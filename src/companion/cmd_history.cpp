// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// history: the journal's changes for the whole tree, a class or one student, oldest first.
#include <nlohmann/json.hpp>

#include "platform/cp866/cp866.hpp"
#include "platform/i18n/i18n.hpp"
#include "register/register.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"
#include "companion/output.hpp"

namespace classbook::companion {

namespace {

using Json = nlohmann::ordered_json;

// Whether a name kept in the journal (UTF-8) and one given (code page 866) name the same
// class or sheet.
bool same(std::string_view kept, std::string_view given, bool sheet) {
  // A kept name that is empty or has no code page 866 form matches nothing, so a change with an
  // empty student field drops out once a student is asked for.
  const auto text = cp866::from_utf8(kept);
  if (!text || text->empty()) return false;
  // Students are compared by the sheet their names lead to, so another spelling that shares the
  // sheet matches too.
  return sheet ? reg::same_sheet(*text, given) : reg::same_name(*text, given);
}

std::string quoted_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) return "—";
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "«" : " / «") + l + "»";
  return out;
}

// One change in Russian: when, who and where, the command and the file, then what changed.
std::string change_text(const Change& c) {
  std::string time = c.time;
  // Turns YYYY-MM-DDThh:mm:ss+hhmm into YYYY-MM-DD hh:mm:ss +hhmm. The size test keeps the insert
  // at 19 inside the string; a time of another shape is shown as kept.
  if (time.size() >= 19 && time[10] == 'T') {
    time[10] = ' ';
    time.insert(19, " ");
  }
  std::string out = time + "  " + c.user + "@" + c.host + "  " + c.command + "  " + c.file + "\n";
  if (c.command == "marks") {
    // Details start on a new line with four blanks, which change_summary relies on to fold them.
    // No blank is added after the colon because the marks command stores the appended text with a
    // leading one.
    out += "    " + std::string(_("added:")) + c.appended + "\n";
  } else if (c.command == "edit") {
    out += "    " + say(_("before: %s"), {quoted_lines(c.old_lines)}) + "\n";
    out += "    " + say(_("after:  %s"), {quoted_lines(c.new_lines)}) + "\n";
  } else if (c.command == "import") {
    out += "    " + say(_("student '%s' registered"), {c.student});
    if (!c.made.empty()) {
      out += _(", new sheets:");
      for (const std::string& f : c.made) out += " " + f;
    }
    out += c.listed ? _("; a class list line added\n") : _("; the class list had him already\n");
  }
  return out;
}

Json change_json(const Change& c) {
  Json j{{"line", c.line},        {"time", c.time},       {"user", c.user},
         {"host", c.host},        {"command", c.command}, {"file", c.file},
         {"class", c.class_name}, {"subject", c.subject}, {"student", c.student}};
  // The keys from here on exist only for their own command, so a reader of the JSON must test for
  // them; the nine above are always present.
  if (c.command == "marks") j["appended"] = c.appended;
  if (c.command == "edit") {
    j["old"] = c.old_lines;
    j["new"] = c.new_lines;
  }
  if (c.command == "import") {
    j["made"] = c.made;
    j["listed"] = c.listed;
  }
  return j;
}

}  // namespace

std::string changes_json_text(const std::vector<Change>& changes) {
  Json list = Json::array();
  for (const Change& c : changes) list.push_back(change_json(c));
  // Indent -1 gives one compact line, and the replace handler substitutes U+FFFD for invalid UTF-8
  // where the default would throw.
  return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string change_summary(const Change& c) {
  std::string text = change_text(c);
  // A newline and its four blanks, five characters, become "; ", so a marks change ends in ";
  // added: 5 4". The loop ends because the replacement holds no newline.
  for (std::size_t at; (at = text.find("\n    ")) != std::string::npos;) text.replace(at, 5, "; ");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

int run_history(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "text", {"text", "json"});
  const auto& pos = args.positional;
  if (pos.size() > 2) throw UsageError{say(_("unexpected argument '%s'"), {pos[2]})};
  const std::string klass = pos.empty() ? "" : cp866_argument(pos[0], N_("Class"));
  const std::string student = pos.size() < 2 ? "" : cp866_argument(pos[1], N_("Name"));

  const JournalRead journal = tree_journal(ctx.tree);
  // These point into journal.changes, so the journal must outlive them unchanged; an empty filter
  // lets every change through.
  std::vector<const Change*> shown;
  for (const Change& c : journal.changes) {
    if (!klass.empty() && !same(c.class_name, klass, false)) continue;
    if (!student.empty() && !same(c.student, student, true)) continue;
    shown.push_back(&c);
  }
  std::string out;
  if (format == Format::Json) {
    Json list = Json::array();
    for (const Change* c : shown) list.push_back(change_json(*c));
    out = Json{{"changes", list}, {"count", shown.size()}}.dump(2) + "\n";
  } else {
    for (const Change* c : shown) out += change_text(*c);
    out += shown.empty() ? std::string(_("No changes.\n"))
                         : say(P_("%s change.\n", "%s changes.\n", shown.size()),
                               {std::to_string(shown.size())});
  }
  write_text(ctx.out, out, ctx.out_is_terminal);
  // A damaged journal still shows what it holds, and says so.
  for (const JournalFault& f : journal.faults)
    write_text(ctx.err,
               "classbook-tree: " + std::string(reg::journal_host_name()) + ":" +
                   std::to_string(f.line) + ": " + f.message + "\n",
               ctx.err_is_terminal);
  // A fault in the journal makes the result 1 even though the changes were printed.
  return journal.faults.empty() ? 0 : 1;
}

}  // namespace classbook::companion
