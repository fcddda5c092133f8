// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// backup: the whole tree as one dated archive, taken under every directory's writers' lock
// so that it is a consistent snapshot even while teachers are saving.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/cp866/cp866.hpp"
#include "platform/system/system.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/school.hpp"

namespace classbook::companion {

namespace fs = std::filesystem;

namespace {

bool earlier_backup(std::string_view name) {
  return name.starts_with("register-") &&
         (name.ends_with(".tar.gz") || name.ends_with(".tgz") || name.ends_with(".zip"));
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
  constexpr std::size_t kOthers = 64;  // standard streams, the archive, a file being read
  const std::optional<std::size_t> limit = system::raise_open_file_limit();
  if (limit && directories + kOthers > *limit)
    throw Refusal{say(_("no archive made: the tree has %s directories, each holds its lock open "
                        "while the archive is made, and no more than %s files may be open at "
                        "once (ulimit -n)"),
                      {std::to_string(directories), std::to_string(*limit)})};
}

// A host name (UTF-8) as libarchive's wide names spell it: UTF-16 where wchar_t has 16 bits
// (its Windows names, which it writes into the archive as UTF-8 whatever the code page),
// UTF-32 elsewhere. A byte that is no UTF-8 stays a character of its own.
std::wstring wide_name(std::string_view utf8) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8.size();) {
    const cp866::Decoded d = cp866::decode_utf8(utf8.substr(i));
    const char32_t c = d.length ? d.code_point : static_cast<unsigned char>(utf8[i]);
    i += d.length ? d.length : 1;
    if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

void check(archive* a, int r, const std::string& what) {
  if (r >= ARCHIVE_WARN) return;
  // The system's reason is the C library's, in the user's language; the archive library's
  // own words (English) only where the system gave none.
  const char* error = archive_error_string(a);
  if (archive_errno(a) > 0) throw Refusal{what + ": " + std::strerror(archive_errno(a))};
  throw Refusal{what + ": " + (error ? std::string(error) : std::string(_("archive error")))};
}

}  // namespace

int run_backup(Context& ctx, const Arguments& args) {
  if (args.positional.size() > 1) throw UsageError{std::string(_("no more than one file"))};
  const std::string file = args.positional.empty() ? default_name(ctx.date) : args.positional[0];
  const bool zip = ends_with(file, ".zip");
  if (!zip && !ends_with(file, ".tar.gz") && !ends_with(file, ".tgz"))
    throw UsageError{std::string(_("an archive is named *.tar.gz, *.tgz or *.zip"))};
  if (!fs::is_directory(ctx.tree.root()))
    throw Refusal{say(_("no data tree directory '%s'"), {system::utf8_name(ctx.tree.root())})};

  // Host names are UTF-8: libarchive takes names in the locale's character set.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");

  // The archive is made beside its final name and renamed there once whole.
  const fs::path target = fs::absolute(system::file_path(file));
  const std::string partial_name = system::utf8_name(target) + ".part";
  const fs::path partial = system::file_path(partial_name);
  // The archive's own place in the tree, when it is made inside it.
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(ctx.tree.root()), ec);
  const fs::path inside = fs::weakly_canonical(target, ec).lexically_relative(root);
  const std::string skip = inside.empty() || *inside.begin() == ".." ? "" : inside.generic_string();

  // Left out: the archive being written, and earlier ones at the root.
  const auto leave_out = [&skip](const Entry& e) {
    return e.host_path == skip || (e.host_path == e.host_name && earlier_backup(e.host_name));
  };
  std::size_t files = 0, directories = 0;
  // Holding every directory's writers' lock, nothing changes until the last file is in the
  // archive.
  const auto archive_all = [&](const std::vector<reg::SnapshotItem>& items) {
    // Opened by its UTF-8 name here (libarchive's own opening takes the ANSI code page's
    // names on Windows), and before the archive, which writes its end into it when freed.
    const auto close = [](std::FILE* f) { std::fclose(f); };
    std::unique_ptr<std::FILE, decltype(close)> stream(system::open_file(partial_name, "wb"),
                                                       close);
    if (!stream)
      throw Refusal{say(_("could not create %s (%s)"), {partial_name, std::strerror(errno)})};
    // Unbuffered: libarchive writes whole blocks, and a failed write (a full disk, a size
    // limit) is then told by the entry that met it.
    std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    ArchivePtr a(archive_write_new(), archive_write_free);
    if (zip) {
      check(a.get(), archive_write_set_format_zip(a.get()), "zip");
      // Names are UTF-8 and flagged so, whatever the locale.
      archive_write_set_options(a.get(), "hdrcharset=UTF-8");
    } else {
      check(a.get(), archive_write_set_format_pax_restricted(a.get()), "tar");
      check(a.get(), archive_write_add_filter_gzip(a.get()), "gzip");
    }
    archive_write_set_bytes_in_last_block(a.get(), 1);  // a file: no padding after the end
    check(a.get(), archive_write_open_FILE(a.get(), stream.get()),
          say(_("could not create %s"), {partial_name}));
    const std::time_t now = std::time(nullptr);
    for (const reg::SnapshotItem& item : items) {
      const std::string bytes = item.directory ? "" : reg::record_bytes(ctx.tree, item.host_path);
      std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                     archive_entry_free);
      archive_entry_copy_pathname_w(entry.get(), wide_name(item.host_path).c_str());
      archive_entry_set_filetype(entry.get(), item.directory ? AE_IFDIR : AE_IFREG);
      archive_entry_set_perm(entry.get(), item.directory ? 0755 : 0644);
      archive_entry_set_mtime(entry.get(), now, 0);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
      const std::string failed = say(_("could not write %s to the archive"), {item.host_path});
      check(a.get(), archive_write_header(a.get(), entry.get()), failed);
      if (!bytes.empty() && archive_write_data(a.get(), bytes.data(), bytes.size()) !=
                                static_cast<la_ssize_t>(bytes.size()))
        check(a.get(), ARCHIVE_FATAL, failed);
      ++(item.directory ? directories : files);
    }
    check(a.get(), archive_write_close(a.get()), std::string(_("could not finish the archive")));
    // What the stream still held reaches the file only now: a failure here is no archive.
    if (std::fflush(stream.get()) != 0 || std::ferror(stream.get()))
      throw Refusal{say(_("could not finish the archive (%s)"), {std::strerror(errno)})};
    std::FILE* whole = stream.release();
    if (std::fclose(whole) != 0)
      throw Refusal{say(_("could not finish the archive (%s)"), {std::strerror(errno)})};
  };
  try {
    reg::hold_tree_still(ctx.tree, leave_out, allow_open_files, archive_all);
  } catch (...) {
    // A half-written archive is no backup: none is left beside the name asked for.
    fs::remove(partial, ec);
    throw;
  }
  fs::rename(partial, target, ec);
  if (ec)
    throw Refusal{
        say(_("could not name the archive %s: %s"), {system::utf8_name(target), ec.message()})};
  std::fputs(
      say(_("Archive %s: %s, %s.\n"),
          {file, say(P_("%s file", "%s files", files), {std::to_string(files)}),
           say(P_("%s directory", "%s directories", directories), {std::to_string(directories)})})
          .c_str(),
      ctx.out);
  return 0;
}

}  // namespace classbook::companion
