// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// student: one student across every subject of his class.
#include "register/register.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/school.hpp"

namespace classbook::companion {

namespace {
// The class list's line for the student: the same line, else the one naming the same sheet
// (the first 8 characters, letter case ignored).
std::optional<std::string> listed_as(Context& ctx, std::string_view class_name,
                                     std::string_view student) {
  const std::vector<std::string> names = class_list(ctx.tree, class_name);
  for (const std::string& n : names)
    if (n == student) return n;
  for (const std::string& n : names)
    if (reg::same_sheet(n, student)) return n;
  return std::nullopt;
}
}  // namespace

int run_student(Context& ctx, const Arguments& args) {
  const Format format = format_option(args, "text", {"text", "csv", "html", "json"});
  if (args.positional.size() > 2)
    throw UsageError{say(_("unexpected argument '%s': a name with a blank goes in quotes "
                           "(\"Ivanov Ivan\")"),
                         {args.positional[2]})};
  if (args.positional.size() != 2)
    throw UsageError{std::string(_("a class and a student's name are needed"))};
  const std::string class_name =
      require_class(ctx, cp866_argument(args.positional[0], N_("Class")));
  const std::string student = cp866_argument(args.positional[1], N_("Name"));
  const auto name = listed_as(ctx, class_name, student);
  if (!name)
    throw Refusal{
        say(_("the class list of '%s' has no student '%s'"), {utf8(class_name), utf8(student)})};
  const ClassReport report = build_class_report(
      ctx.tree, class_name, subjects_of(ctx.tree, class_name), {*name}, ctx.date);
  emit(ctx, args, format_student(report, format), format);
  return 0;
}

}  // namespace classbook::companion
