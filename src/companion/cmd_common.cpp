// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What several commands check first: the class, its subjects, the format asked for.
#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/school.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/i18n/i18n.hpp"
#include "register/register.hpp"

namespace classbook::companion {

std::string require_class(Context& ctx, std::string_view class_name) {
  // A look-up the system refuses is its run-time stop, not a class that is missing.
  const auto host = reg::found_directory(ctx.tree, class_name);
  if (!host) throw Refusal{say(_("no class directory '%s'"), {utf8(class_name)})};
  if (!reg::found_file(ctx.tree, reg::class_list_path(class_name)))
    throw Refusal{say(_("no class list %s"), {*host + "/" + utf8(reg::class_list_name())})};
  const auto spelled = cp866::from_utf8(*host);
  return spelled ? *spelled : std::string(class_name);
}

std::string require_subject(Context& ctx, std::string_view class_name, std::string_view subject) {
  for (const std::string& s : subjects_of(ctx.tree, class_name))
    if (reg::same_name(s, subject)) return s;
  throw Refusal{say(_("the class '%s' has no subject '%s'"), {utf8(class_name), utf8(subject)})};
}

Format format_option(const Arguments& args, std::string_view fallback,
                     const std::vector<std::string_view>& offered) {
  const std::string name = args.value("--format").value_or(std::string(fallback));
  for (std::string_view o : offered)
    if (o == name) return *format_named(name);
  std::string list;
  for (std::string_view o : offered) list += (list.empty() ? "" : ", ") + std::string(o);
  throw UsageError{say(_("unknown format '%s' (these are offered: %s)"), {name, list})};
}

}  // namespace classbook::companion
