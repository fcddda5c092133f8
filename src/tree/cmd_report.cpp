// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// report: the class's students across its subjects, with their means.
#include <algorithm>

#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

int run_report(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "text", {"text", "csv", "html", "json"});
  if (args.positional.empty()) throw UsageError{"не указан класс"};
  const std::string class_name = require_class(ctx, cp866_argument(args.positional[0], "Класс"));

  // A subject named twice («физика ФИЗИКА») is one directory and one column.
  std::vector<std::string> subjects;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    std::string subject =
        require_subject(ctx, class_name, cp866_argument(args.positional[i], "Предмет"));
    if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end())
      subjects.push_back(std::move(subject));
  }
  if (args.positional.size() == 1) subjects = subjects_of(ctx.tree, class_name);

  const ClassReport report = build_class_report(ctx.tree, class_name, subjects,
                                                class_list(ctx.tree, class_name), ctx.date);
  emit(ctx, args, format_report(report, format));
  return 0;
}

}  // namespace classbook::tree
