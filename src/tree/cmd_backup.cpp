// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// backup: the whole tree as one dated archive, taken under every directory's writers' lock
// so that it is a consistent snapshot even while teachers are saving.
#include <archive.h>
#include <archive_entry.h>
#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

namespace fs = std::filesystem;

namespace {

struct Item {
  std::string host_path;  // relative to the tree, UTF-8: the name in the archive too
  bool directory;
};

bool earlier_backup(std::string_view name) {
  return name.starts_with("register-") &&
         (name.ends_with(".tar.gz") || name.ends_with(".tgz") || name.ends_with(".zip"));
}

// Every directory and regular file of the tree, parents before children, leaving out the
// writers' lock and temporary files, entries that are no file or directory, and the archive
// being written and earlier ones at the root.
void collect(DataTree& tree, const std::string& dir, std::string_view skip,
             std::vector<Item>& items, std::vector<std::string>& dirs) {
  dirs.push_back(dir);
  for (const Entry& e : list_host_directory(tree, dir)) {
    if (e.host_name == files::kLockFileName || files::is_temporary_file_name(e.host_name)) continue;
    if (e.host_path == skip || (dir.empty() && earlier_backup(e.host_name))) continue;
    if (e.kind == EntryKind::Directory) {
      items.push_back({e.host_path, true});
      collect(tree, e.host_path, skip, items, dirs);
    } else if (e.kind == EntryKind::Regular) {
      items.push_back({e.host_path, false});
    }
  }
}

std::string default_name(const std::string& date) {
  return "register-" + date + ".tar.gz";
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Each directory's lock holds its lock file open until the archive is whole, so a school's
// tree of more than a thousand directories needs more open files than the usual soft limit
// (1 024): it is raised to the hard limit. Refuses, before taking any lock, a tree that needs
// more than even that allows.
void allow_open_files(std::size_t directories) {
  constexpr rlim_t kOthers = 64;  // standard streams, the archive, a file being read
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur != RLIM_INFINITY && directories + kOthers > limit.rlim_cur)
    throw Refusal{"архив не снят: каталогов в дереве — " + std::to_string(directories) +
                  ", на время снимка у каждого открыта блокировка, а открыть сразу можно не "
                  "больше " +
                  std::to_string(limit.rlim_cur) + " файлов (ulimit -n)"};
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

void check(archive* a, int r, const std::string& what) {
  if (r >= ARCHIVE_WARN) return;
  const char* error = archive_error_string(a);
  std::string told = what + ": " + (error ? error : "ошибка архива");
  if (archive_errno(a) > 0) told += std::string(" (") + std::strerror(archive_errno(a)) + ")";
  throw Refusal{told};
}

}  // namespace

int run_backup(Context& ctx, const std::vector<std::string>& raw) {
  const Arguments args = parse_arguments(raw, {});
  if (answered_help(ctx, "backup", args)) return 0;
  if (args.positional.size() > 1) throw UsageError{"нужен не больше чем один файл"};
  const std::string file = args.positional.empty() ? default_name(ctx.date) : args.positional[0];
  const bool zip = ends_with(file, ".zip");
  if (!zip && !ends_with(file, ".tar.gz") && !ends_with(file, ".tgz"))
    throw UsageError{"архив называется *.tar.gz, *.tgz или *.zip"};
  if (!fs::is_directory(ctx.tree.root()))
    throw Refusal{"нет каталога дерева данных «" + ctx.tree.root().string() + "»"};

  // Host names are UTF-8: libarchive takes names in the locale's character set.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");

  // The archive is made beside its final name and renamed there once whole.
  const fs::path target = fs::absolute(file);
  const fs::path partial = target.string() + ".part";
  // The archive's own place in the tree, when it is made inside it.
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(ctx.tree.root()), ec);
  const fs::path inside = fs::weakly_canonical(target, ec).lexically_relative(root);
  const std::string skip = inside.empty() || *inside.begin() == ".." ? "" : inside.generic_string();

  std::vector<Item> items;
  std::vector<std::string> dirs;
  collect(ctx.tree, "", skip, items, dirs);
  allow_open_files(dirs.size());
  try {
    // Every writer takes its directory's lock around a save: holding them all, nothing
    // changes until the last file is in the archive. Writers hold one lock at a time, so
    // taking them one after another never deadlocks. A directory made meanwhile is locked
    // too, until a walk finds none unlocked.
    std::vector<std::unique_ptr<files::DirectoryLock>> locks;
    std::set<std::string> locked;
    for (bool fresh = true; fresh;) {
      fresh = false;
      for (const std::string& d : dirs)
        if (locked.insert(d).second) {
          locks.push_back(std::make_unique<files::DirectoryLock>(ctx.tree, d));
          fresh = true;
        }
      items.clear();
      dirs.clear();
      collect(ctx.tree, "", skip, items, dirs);
    }

    ArchivePtr a(archive_write_new(), archive_write_free);
    if (zip) {
      check(a.get(), archive_write_set_format_zip(a.get()), "zip");
      // Names are UTF-8 and flagged so, whatever the locale.
      archive_write_set_options(a.get(), "hdrcharset=UTF-8");
    } else {
      check(a.get(), archive_write_set_format_pax_restricted(a.get()), "tar");
      check(a.get(), archive_write_add_filter_gzip(a.get()), "gzip");
    }
    check(a.get(), archive_write_open_filename(a.get(), partial.c_str()),
          "не удалось создать " + partial.string());
    const std::time_t now = std::time(nullptr);
    for (const Item& item : items) {
      const std::string bytes = item.directory ? "" : files::read_file(ctx.tree, item.host_path);
      std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                     archive_entry_free);
      archive_entry_copy_pathname(entry.get(), item.host_path.c_str());
      archive_entry_set_filetype(entry.get(), item.directory ? AE_IFDIR : AE_IFREG);
      archive_entry_set_perm(entry.get(), item.directory ? 0755 : 0644);
      archive_entry_set_mtime(entry.get(), now, 0);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
      const std::string failed = "не удалось записать в архив " + item.host_path;
      check(a.get(), archive_write_header(a.get(), entry.get()), failed);
      if (!bytes.empty() && archive_write_data(a.get(), bytes.data(), bytes.size()) !=
                                static_cast<la_ssize_t>(bytes.size()))
        check(a.get(), ARCHIVE_FATAL, failed);
    }
    check(a.get(), archive_write_close(a.get()), "не удалось дописать архив");
  } catch (...) {
    // A half-written archive is no backup: none is left beside the name asked for.
    fs::remove(partial, ec);
    throw;
  }
  fs::rename(partial, target, ec);
  if (ec) throw Refusal{"не удалось назвать архив " + target.string() + ": " + ec.message()};
  std::size_t files = 0;
  for (const Item& i : items) files += i.directory ? 0 : 1;
  std::fprintf(ctx.out, "Архив %s: файлов %zu, каталогов %zu.\n", file.c_str(), files,
               items.size() - files);
  return 0;
}

}  // namespace classbook::tree
