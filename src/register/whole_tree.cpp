// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree by its host names, for a tool that looks after the whole of it: the entries of
// each directory with their kinds, names as the register finds them, and record files read
// and replaced whole.
#include <functional>

#include "platform/cp866/cp866.hpp"
#include "register/data_tree.hpp"
#include "register/register.hpp"

namespace classbook::reg {

namespace {
TreeEntry::Kind kind_of(const files::DirEntry& e) {
  if (e.name == files::kLockFileName) return TreeEntry::Kind::Lock;
  if (files::is_temporary_file_name(e.name)) return TreeEntry::Kind::Temporary;
  switch (e.kind) {
    case files::EntryKind::Regular:
      return TreeEntry::Kind::Regular;
    case files::EntryKind::Directory:
      return TreeEntry::Kind::Directory;
    default:
      return TreeEntry::Kind::Other;
  }
}

std::string joined(std::string_view host_dir, std::string_view name) {
  std::string out;
  out.reserve(host_dir.size() + 1 + name.size());
  if (!host_dir.empty()) out.append(host_dir).append(1, '/');
  return out.append(name);
}
}  // namespace

std::optional<std::string> name_key(std::string_view name) {
  auto dos = files::dos_name(name);
  if (dos)
    for (char& c : *dos) c = static_cast<char>(cp866::to_upper(static_cast<std::uint8_t>(c)));
  return dos;
}

std::optional<std::vector<std::string>> record_path_keys(std::string_view path) {
  auto names = files::file_path_names(path);
  if (names)
    for (std::string& name : *names)
      for (char& c : name) c = static_cast<char>(cp866::to_upper(static_cast<std::uint8_t>(c)));
  return names;
}

bool same_name(std::string_view a, std::string_view b) {
  return files::same_file_name(a, b);
}

bool is_teacher_top(std::string_view name) {
  return same_name(name, teacher_top_name());
}

namespace {
// The listed entries as the register tells them, each with its names and key made once.
std::vector<TreeEntry> entries_as_listed(std::vector<files::DirEntry> listed,
                                         std::string_view host_dir) {
  std::vector<TreeEntry> out(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    files::DirEntry& e = listed[i];
    TreeEntry& entry = out[i];
    entry.kind = kind_of(e);
    entry.host_path = joined(host_dir, e.name);
    entry.name = cp866::from_utf8(e.name);
    // The key is what every look-up and check of a listed name asks for: made here once.
    if (entry.name) entry.key = name_key(*entry.name);
    entry.host_name = std::move(e.name);
  }
  return out;
}
}  // namespace

std::vector<TreeEntry> tree_entries(DataTree& tree, std::string_view host_dir, Where where) {
  return entries_as_listed(files::list_directory(files_tree(tree), host_dir, where), host_dir);
}

struct TreeDirectory::Listed {
  files::ListedDirectory dir;
};

TreeDirectory::TreeDirectory() : dir_(std::make_unique<Listed>()) {}
TreeDirectory::TreeDirectory(DataTree& tree, std::string_view host_dir, Where where)
    : dir_(std::make_unique<Listed>(
          Listed{files::ListedDirectory(files_tree(tree), host_dir, where)})),
      entries_(entries_as_listed(dir_->dir.take_entries(), host_dir)) {}
TreeDirectory::~TreeDirectory() = default;
TreeDirectory::TreeDirectory(TreeDirectory&&) noexcept = default;
TreeDirectory& TreeDirectory::operator=(TreeDirectory&&) noexcept = default;

void TreeDirectory::record_bytes_start(const TreeEntry& file, std::size_t max_bytes,
                                       std::string& bytes, Where where) const {
  // An entry of another listing is read by its own path.
  const std::less<const TreeEntry*> before;
  const bool listed_here =
      !before(&file, entries_.data()) && before(&file, entries_.data() + entries_.size());
  if (!listed_here && dir_->dir.tree()) {
    bytes = files::read_file_start(*dir_->dir.tree(), file.host_path, max_bytes, where);
    return;
  }
  dir_->dir.read_file_start(file.host_name, max_bytes, bytes, where);
}

std::vector<TreeEntry> entries_of(DataTree& tree, std::string_view path, Where where) {
  if (path.empty()) return tree_entries(tree, "", where);
  const auto host = files::host_path(files_tree(tree), path);
  if (!host || !files::directory_exists(files_tree(tree), path)) return {};
  return tree_entries(tree, *host, where);
}

std::optional<std::string> host_path_of(const DataTree& tree, std::string_view path) {
  return files::host_path(files_tree(tree), path);
}

std::string shown_path(const DataTree& tree, std::string_view path) {
  if (const auto host = files::host_path(files_tree(tree), path)) return *host;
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

std::string record_bytes(DataTree& tree, std::string_view host_path, Where where) {
  return files::read_file(files_tree(tree), host_path, where);
}

std::string record_bytes_start(DataTree& tree, std::string_view host_path, std::size_t max_bytes,
                               Where where) {
  return files::read_file_start(files_tree(tree), host_path, max_bytes, where);
}

std::optional<RecordFile> read_record_file(DataTree& tree, std::string_view path, Where where) {
  // Found as the register's own reading finds it, so that the file is the one it reads.
  auto host = files::file_host_path(files_tree(tree), path);
  if (!host || !can_open(tree, path)) return std::nullopt;
  std::string bytes = files::read_file(files_tree(tree), *host, where);
  return RecordFile{std::move(*host), std::move(bytes)};
}

bool replace_record_file(DataTree& tree, const RecordFile& as_read, std::string_view content,
                         Where where) {
  return files::replace_file_if_unchanged(files_tree(tree), as_read.host_path, as_read.bytes,
                                          content, where);
}

}  // namespace classbook::reg
