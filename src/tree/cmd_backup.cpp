// backup: the whole tree as one dated archive, taken under every directory's writers' lock
// so that it is a consistent snapshot even while teachers are saving.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <set>

#include "tree/cli.hpp"
#include "tree/core.hpp"
#include "tree/school.hpp"

namespace classbook::tree {

namespace fs = std::filesystem;

namespace {

struct Item {
  fs::path host;
  std::string name;  // in the archive: UTF-8, relative to the tree
  bool directory;
};

// Every directory and regular file of the tree, parents before children, leaving out the
// writers' lock and temporary files and the archive being written.
void collect(const fs::path& dir, const std::string& prefix, const fs::path& skip,
             std::vector<Item>& items, std::vector<fs::path>& dirs) {
  dirs.push_back(dir);
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e);
  std::sort(entries.begin(), entries.end());
  for (const auto& e : entries) {
    const std::string name = e.path().filename().string();
    if (name == kLockName || is_temporary_name(name)) continue;
    // Earlier backups left at the root are no part of the register.
    if (prefix.empty() && name.starts_with("register-") &&
        (name.ends_with(".tar.gz") || name.ends_with(".tgz") || name.ends_with(".zip")))
      continue;
    std::error_code sec;
    if (fs::equivalent(e.path(), skip, sec)) continue;
    if (e.is_symlink(sec)) continue;  // links are left out: a restore must not leave the tree
    const std::string inner = prefix.empty() ? name : prefix + "/" + name;
    if (e.is_directory(sec)) {
      items.push_back({e.path(), inner, true});
      collect(e.path(), inner, skip, items, dirs);
    } else if (e.is_regular_file(sec)) {
      items.push_back({e.path(), inner, false});
    }
  }
}

std::string default_name(const std::string& date) {
  return "register-" + date + ".tar.gz";
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

void check(archive* a, int r, const std::string& what) {
  if (r >= ARCHIVE_WARN) return;
  const char* error = archive_error_string(a);
  throw Refusal{what + ": " + (error ? error : "ошибка архива")};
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

  std::vector<Item> items;
  std::vector<fs::path> dirs;
  collect(ctx.tree.root(), "", target, items, dirs);
  {
    // Every writer takes its directory's lock around a save: holding them all, nothing
    // changes until the last file is in the archive. Writers hold one lock at a time, so
    // taking them one after another never deadlocks.
    // A directory made meanwhile is locked too, until a walk finds none unlocked.
    std::vector<DirectoryLock> locks;
    std::set<fs::path> locked;
    for (bool fresh = true; fresh;) {
      fresh = false;
      for (const fs::path& d : dirs)
        if (locked.insert(d).second) {
          locks.emplace_back(d);
          fresh = true;
        }
      items.clear();
      dirs.clear();
      collect(ctx.tree.root(), "", target, items, dirs);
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
    for (const Item& item : items) {
      struct stat st;
      if (::stat(item.host.c_str(), &st) != 0) continue;
      std::string bytes;
      if (!item.directory) {
        const auto content = read_host_file(item.host);
        if (!content) continue;
        bytes = *content;
      }
      std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                     archive_entry_free);
      archive_entry_copy_pathname(entry.get(), item.name.c_str());
      archive_entry_copy_stat(entry.get(), &st);
      archive_entry_set_size(entry.get(),
                             item.directory ? 0 : static_cast<la_int64_t>(bytes.size()));
      check(a.get(), archive_write_header(a.get(), entry.get()), item.name);
      if (!bytes.empty() && archive_write_data(a.get(), bytes.data(), bytes.size()) !=
                                static_cast<la_ssize_t>(bytes.size()))
        check(a.get(), ARCHIVE_FATAL, item.name);
    }
    check(a.get(), archive_write_close(a.get()), "не удалось дописать архив");
  }
  std::error_code ec;
  fs::rename(partial, target, ec);
  if (ec) throw Refusal{"не удалось назвать архив " + target.string() + ": " + ec.message()};
  std::size_t files = 0;
  for (const Item& i : items) files += i.directory ? 0 : 1;
  std::fprintf(ctx.out, "Архив %s: файлов %zu, каталогов %zu.\n", file.c_str(), files,
               items.size() - files);
  return 0;
}

}  // namespace classbook::tree
