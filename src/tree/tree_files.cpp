// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Walking the tree by its host names, over the files door.
#include "tree/tree_files.hpp"

#include "platform/cp866/cp866.hpp"

namespace classbook::tree {

bool Entry::findable() const {
  return name && files::names_a_file(*name) && !host_name.starts_with(".");
}

std::string joined(std::string_view host_dir, std::string_view name) {
  return host_dir.empty() ? std::string(name) : std::string(host_dir) + "/" + std::string(name);
}

std::vector<Entry> list_host_directory(DataTree& tree, std::string_view host_dir) {
  std::vector<Entry> out;
  for (files::DirEntry& e : files::list_directory(tree, host_dir)) {
    Entry entry;
    entry.host_path = joined(host_dir, e.name);
    entry.name = cp866::from_utf8(e.name);
    entry.host_name = std::move(e.name);
    entry.kind = e.kind;
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<Entry> list_tree_directory(DataTree& tree, std::string_view path) {
  if (path.empty()) return list_host_directory(tree, "");
  const auto host = files::host_path(tree, path);
  if (!host || !files::directory_exists(tree, path)) return {};
  return list_host_directory(tree, *host);
}

std::string shown_path(const DataTree& tree, std::string_view path) {
  if (const auto host = files::host_path(tree, path)) return *host;
  // Not there yet: each component as it would be made, cut to its DOS name.
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    const auto dos = files::dos_name(part);
    if (!out.empty()) out += '/';
    out += cp866::to_utf8(dos ? *dos : std::string(part));
    start = end + 1;
  }
  return out;
}

}  // namespace classbook::tree
