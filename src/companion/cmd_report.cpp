// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// report: the class's students across its subjects, with their means.
#include <algorithm>

#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/output.hpp"
#include "companion/school.hpp"

namespace classbook::companion {

namespace {
// Every class of the tree in one run, in Russian alphabetical order, each with all its
// subjects: one after another (JSON: a list of the reports), each written as soon as it is
// made. A directory without a class list is no class.
int report_every_class(Context& ctx, const Arguments& args, Format format) {
  const Listing root(ctx.tree, "");
  Output out(ctx, args, format);
  const bool json = format == Format::Json;
  if (json) out.write("[\n");
  std::size_t written = 0;
  std::string text;  // one buffer for every class's report, written out and emptied
  const std::vector<const Entry*> classes = class_entries(root);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    progress(ctx, _("Classes done"), i, classes.size());
    const ClassDir klass = list_class(ctx.tree, *classes[i]);
    const Entry* list = klass.class_list();
    if (!list) continue;
    const ClassReport report =
        build_class_report(ctx.tree, klass, klass.subjects(),
                           class_list_names(data_bytes_or_refuse(klass.listing, *list)), ctx.date);
    text.clear();
    if (written) text += json ? ",\n" : format == Format::Text ? "\n" : "";
    append_report(text, report, format);
    if (json)
      while (!text.empty() && text.back() == '\n') text.pop_back();
    out.write(text);
    ++written;
  }
  if (!classes.empty()) progress(ctx, _("Classes done"), classes.size(), classes.size());
  if (json) out.write("\n]\n");
  out.finish();
  return 0;
}
}  // namespace

int run_report(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "text", {"text", "csv", "html", "json"});
  if (args.has("--all")) {
    if (!args.positional.empty())
      throw UsageError{say(_("--all takes no class: '%s' is one too many"), {args.positional[0]})};
    return report_every_class(ctx, args, format);
  }
  if (args.positional.empty()) throw UsageError{std::string(_("no class given"))};
  const std::string class_name =
      require_class(ctx, cp866_argument(args.positional[0], N_("Class")));

  // A subject named twice («физика ФИЗИКА») is one directory and one column.
  std::vector<std::string> subjects;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    std::string subject =
        require_subject(ctx, class_name, cp866_argument(args.positional[i], N_("Subject")));
    if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end())
      subjects.push_back(std::move(subject));
  }
  if (args.positional.size() == 1) subjects = subjects_of(ctx.tree, class_name);

  const ClassReport report = build_class_report(ctx.tree, class_name, subjects,
                                                class_list(ctx.tree, class_name), ctx.date);
  emit(ctx, args, format_report(report, format), format);
  return 0;
}

}  // namespace classbook::companion
