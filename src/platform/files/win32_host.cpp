// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The file host on Windows: UTF-16 names, confined opening, the writers' lock and the atomic
// replace, through the Win32 file API.
//
// Names: host paths arrive as UTF-8 with "/" and become UTF-16 paths below the root's own
// final path ("\\?\C:\...", "\\?\UNC\server\share\..."). That form reaches the file system
// as it stands: no device names (CON, NUL, ...), no dropping of trailing dots or blanks, no
// length limit of 260.
//
// Confinement: whatever is opened is asked for its final path (every link, junction and
// other reparse point resolved by the system) and refused unless that lies inside the
// root's. A file's directory is opened and checked the same way before anything in it is
// made, replaced or removed.
//
// Writing: the new content goes to ".classbook-XXXXXX.tmp" beside the file (a name with
// nothing before its dot maps to no DOS name, so the look-up never finds it), is flushed to
// disk, then moved over the file with write-through, or moved in under a free name only.
// Writers of one directory serialise on a LockFileEx lock of ".classbook.lock" there, which a
// network share carries to the server too. Readers open files so that a writer may replace
// them meanwhile.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/files/host.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::files::host {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kChunk = 64 * 1024;

HANDLE as_handle(Native native) {
  return reinterpret_cast<HANDLE>(native);
}
Native as_native(HANDLE handle) {
  return reinterpret_cast<Native>(handle);
}

// The DOS error number of a failed call. The low Win32 error numbers are DOS's own.
int dos_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_FILE_TOO_LARGE:
      return kWriteFailed;
    default:  // access denied, sharing and lock violations, write protection, a name taken...
      return kAccessDenied;
  }
}

// The same, the Windows error kept for the stop's words.
int dos_error(DWORD error) {
  return noted(dos_number(error), static_cast<int>(error));
}

int last_error() {
  return dos_error(GetLastError());
}

// What is wrong with an open file where a regular file belongs; Unknown when nothing is.
Reason what_is_not_a_file(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) {
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Reason::Directory;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Reason::Link;
  return GetFileType(h) == FILE_TYPE_DISK ? Reason::Unknown : Reason::NotRegular;
}

// Access denied for what stands where a regular file belongs.
int not_regular(Kind kind) {
  return noted(kAccessDenied, 0, kind == Kind::Directory ? Reason::Directory : Reason::NotRegular);
}

// A failed write, flush or move of new content: a full disk and the like are 101, a refusal
// stays 5.
int write_error() {
  const int error = last_error();
  return error == kAccessDenied ? kAccessDenied : kWriteFailed;
}

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The UTF-8 form of a host name; false for one that is no valid UTF-16 (a lone surrogate).
bool narrow(std::wstring_view utf16, std::string& out) {
  out.clear();
  if (utf16.empty()) return true;
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(),
                                    static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out.resize(static_cast<std::size_t>(n));
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                      nullptr, nullptr);
  return true;
}

// The final path of an open file or directory, links resolved, in the "\\?\" form.
std::wstring final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
}

// Whether `path` is `top` or lies below it.
bool inside(const std::wstring& top, const std::wstring& path) {
  if (top.empty() || path.size() < top.size()) return false;
  if (CompareStringOrdinal(top.data(), static_cast<int>(top.size()), path.data(),
                           static_cast<int>(top.size()), TRUE) != CSTR_EQUAL)
    return false;
  return path.size() == top.size() || top.back() == L'\\' || path[top.size()] == L'\\';
}

// The UTF-16 path of a host path below a directory's final path.
std::wstring below(const std::wstring& dir, std::string_view host_path) {
  std::wstring out = dir;
  if (host_path.empty() || host_path == ".") return out;
  if (out.back() != L'\\') out += L'\\';
  std::wstring rest = wide(host_path);
  std::replace(rest.begin(), rest.end(), L'/', L'\\');
  return out + rest;
}

Kind kind_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return Kind::Other;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Directory;
  return GetFileType(handle) == FILE_TYPE_DISK ? Kind::Regular : Kind::Other;
}

// Opens a path, links followed, and keeps it only when it ends inside the tree (5 if not).
// Directories open too (backup semantics).
int open_inside(const std::wstring& top, const std::wstring& path, DWORD access, Handle& out) {
  const HANDLE h = CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  Handle opened(as_native(h));
  if (!inside(top, final_path(h))) return noted(kAccessDenied, 0, Reason::LinkOut);
  out = std::move(opened);
  return 0;
}

// The root's final path, the top that nothing may leave.
std::wstring top_of(Native root) {
  return final_path(as_handle(root));
}

// The path of the target's name in its directory.
std::wstring target_path(const Target& target) {
  return below(final_path(as_handle(target.dir.get())), target.name);
}

// Opens the target's file itself (a link there is not followed but refused), a regular file
// only.
int open_regular(const Target& target, DWORD access, Handle& out) {
  const std::wstring path = target_path(target);
  const HANDLE h = CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A directory refuses a file's opening as access denied: said as what it is.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return noted(kAccessDenied, 0, Reason::Directory);
    return dos_error(error);
  }
  Handle file(as_native(h));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info))
    return noted(kAccessDenied, static_cast<int>(GetLastError()));
  if (const Reason why = what_is_not_a_file(h, info); why != Reason::Unknown)
    return noted(kAccessDenied, 0, why);
  // Windows itself refuses to write a read-only file, but not to an administrator under
  // every emulation of it: the attribute is checked here too.
  if ((access & GENERIC_WRITE) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
    return kAccessDenied;
  out = std::move(file);
  return 0;
}

bool write_all(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD n = static_cast<DWORD>(std::min(data.size(), kChunk));
    if (!WriteFile(file, data.data(), n, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

// Creates a fresh temporary file in the directory; its path goes to `path`.
int make_temporary(const std::wstring& dir, std::wstring& path, Handle& out) {
  static constexpr wchar_t kLetters[] =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand random(static_cast<unsigned>(
      GetCurrentProcessId() ^ std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = wide(kTemporaryPrefix);
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (std::size(kLetters) - 1)];
    name += wide(kTemporarySuffix);
    path = below(dir, {});
    if (path.back() != L'\\') path += L'\\';
    path += name;
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      out.reset(as_native(h));
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_error();
  }
  return kAccessDenied;
}

// The host's calls on Windows. Every opening is checked by its final path already: there is
// no quicker way to switch off, and the options change nothing.
class Win32Host final : public Host {
 public:
  int open_root(const std::filesystem::path& root, Handle& out) override;
  Kind kind_of(Native root, const std::string& path) override;
  int list_directory(Native root, const std::string& dir, bool with_kinds,
                     std::vector<Entry>& out) override;
  int open_for_reading(Native root, const std::string& path, Handle& out) override;
  int read(Native file, char* buffer, std::size_t size, std::size_t& got) override;
  int locate(Native root, const std::string& path, bool follow_last, Target& out) override;
  int list_target_directory(Native root, const Target& target, std::vector<Entry>& out) override;
  Kind kind_at(const Target& target) override;
  int check_writable(const Target& target, Kind& kind) override;
  int read_for_update(const Target& target, std::string& content) override;
  int open_for_update(Target& target, Handle& out) override;
  int locate_for_update(Native root, const std::string& path, Target& out, Handle& file) override;
  int read_current(Target& target, Native opened, std::string& content) override;
  int open_lock(Native dir, Handle& out, Reason& reason, FileId& identity) override;
  int lock(Native lock_file, bool wait) override;
  bool remove_temporaries(Native dir, bool unread, std::vector<Entry>* names) override;
  int create_temporary(const Target& target, Commit how, Temporary& out) override;
  int write(Native file, std::string_view bytes) override;
  int sync(Native file) override;
  int close_temporary(Temporary& temporary) override;
  int put_in_place(const Target& target, Temporary& temporary, Commit how) override;
  int sync_directory(const Target& target) override;
  void remove_temporary(const Target& target, Temporary& temporary) override;
  int open_log(const Target& target, bool for_writing, Handle& out) override;
  int log_size(Native log, std::uint64_t& size) override;
  int read_log_at(Native log, std::uint64_t offset, char* buffer, std::size_t size,
                  std::size_t& got) override;
  int append_log(Native log, std::uint64_t size, std::string_view bytes) override;
  int open_directory(Native root, const std::string& path, Handle& out) override;
  int list_open_directory(Native root, Native dir, const std::string& dir_path, bool with_kinds,
                          std::vector<Entry>& out) override;
  int open_in_directory(Native root, Native dir, const std::string& dir_path, std::string_view name,
                        Handle& out, std::uint64_t& size) override;
  int make_directory(const Target& target) override;
  int remove_directory(const Target& target) override;
  int remove_file(const Target& target) override;
};

}  // namespace

void close(Native native) {
  if (native != kNone && native != 0) CloseHandle(as_handle(native));
}

Host& platform() {
  static Win32Host host;
  return host;
}

std::unique_ptr<Host> make_platform_host(const Options&) {
  return std::make_unique<Win32Host>();
}

int system_error_for(int dos_error) {
  // The low Windows error numbers are DOS's own; a failed write has many causes.
  return dos_error == kWriteFailed ? 0 : dos_error;
}

namespace {

// The language of the program's own texts as Windows numbers languages; 0 (Windows' own
// choice) when they are English or Windows does not know the language.
LANGID language_of_texts() {
  std::string name(i18n::language_in_use());
  if (name.empty()) return 0;
  std::replace(name.begin(), name.end(), '_', '-');
  const std::wstring wide_name(name.begin(), name.end());  // a locale's name is ASCII
  const LCID locale = LocaleNameToLCID(wide_name.c_str(), 0);
  return locale == 0 ? 0 : LANGIDFROMLCID(locale);
}

}  // namespace

std::string system_reason(int system_error) {
  wchar_t* text = nullptr;
  constexpr DWORD kFlags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // In the language of the words around it where Windows has its messages in it.
  const LANGID language = language_of_texts();
  DWORD n = language == 0 ? 0
                          : FormatMessageW(kFlags, nullptr, static_cast<DWORD>(system_error),
                                           language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0)
    n = FormatMessageW(kFlags, nullptr, static_cast<DWORD>(system_error), 0,
                       reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view said(text ? text : L"", n);
  // The system ends its words with a full stop and a line end; the stop's line has its own.
  while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' ' ||
                           said.back() == L'.'))
    said.remove_suffix(1);
  std::string out;
  if (!narrow(said, out)) out.clear();
  if (text) LocalFree(text);
  if (out.empty()) out = "Windows error " + std::to_string(system_error);
  return out;
}

int Win32Host::open_root(const std::filesystem::path& root, Handle& out) {
  const HANDLE h =
      CreateFileW(root.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? kPathNotFound : dos_error(error);
  }
  Handle opened(as_native(h));
  if (kind_of_handle(h) != Kind::Directory) return kPathNotFound;
  out = std::move(opened);
  return 0;
}

Kind Win32Host::kind_of(Native root, const std::string& path) {
  const std::wstring top = top_of(root);
  Handle h;
  if (const int error = open_inside(top, below(top, path), FILE_READ_ATTRIBUTES, h))
    return error == kFileNotFound || error == kPathNotFound ? Kind::Missing : Kind::Other;
  return kind_of_handle(as_handle(h.get()));
}

int Win32Host::list_directory(Native root, const std::string& dir, bool with_kinds,
                              std::vector<Entry>& out) {
  out.clear();
  const std::wstring top = top_of(root);
  Handle d;
  if (const int error = open_inside(top, below(top, dir), FILE_LIST_DIRECTORY, d)) return error;
  if (kind_of_handle(as_handle(d.get())) != Kind::Directory) return kPathNotFound;
  const std::wstring where = final_path(as_handle(d.get()));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(below(where, "*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : last_error();
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    Entry entry;
    if (!narrow(name, entry.name)) continue;  // no UTF-8 name: nothing can look it up
    entry.kind = Kind::Other;
    if (with_kinds) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Where the link leads, as an opening would find it.
        Handle at;
        if (open_inside(top, below(where, entry.name), FILE_READ_ATTRIBUTES, at) == 0)
          entry.kind = kind_of_handle(as_handle(at.get()));
      } else {
        entry.kind =
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::Regular;
      }
    }
    out.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : dos_error(error);
}

int Win32Host::open_for_reading(Native root, const std::string& path, Handle& out) {
  const std::wstring top = top_of(root);
  Handle file;
  if (const int error = open_inside(top, below(top, path), GENERIC_READ, file)) return error;
  if (const Kind kind = kind_of_handle(as_handle(file.get())); kind != Kind::Regular)
    return not_regular(kind);
  out = std::move(file);
  return 0;
}

int Win32Host::read(Native file, char* buffer, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(as_handle(file), buffer, static_cast<DWORD>(std::min(size, kChunk)), &n, nullptr))
    return last_error();
  got = n;
  return 0;
}

int Win32Host::locate(Native root, const std::string& path, bool follow_last, Target& out) {
  const std::wstring top = top_of(root);
  std::string located = path;
  if (follow_last && !path.empty()) {
    // A link in the last place is followed to where it leads, which must be inside.
    const std::wstring whole = below(top, path);
    const DWORD attributes = GetFileAttributesW(whole.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      Handle at;
      if (const int error = open_inside(top, whole, FILE_READ_ATTRIBUTES, at)) {
        return error == kFileNotFound ? kAccessDenied : error;  // a link to nothing
      }
      std::wstring rest = final_path(as_handle(at.get())).substr(top.size());
      while (!rest.empty() && rest.front() == L'\\') rest.erase(0, 1);
      std::replace(rest.begin(), rest.end(), L'\\', L'/');
      if (!narrow(rest, located)) return kAccessDenied;
    }
  }
  Handle dir;
  const std::string parent = parent_of(located);
  if (const int error = open_inside(top, below(top, parent), FILE_LIST_DIRECTORY, dir))
    return error == kFileNotFound ? kPathNotFound : error;
  if (kind_of_handle(as_handle(dir.get())) != Kind::Directory) return kPathNotFound;
  out.dir = std::move(dir);
  out.name = located.empty() ? "." : name_of(located);
  out.path = located;
  out.kind = kind_at(out);
  out.followed = located != path;
  return 0;
}

int Win32Host::list_target_directory(Native root, const Target& target, std::vector<Entry>& out) {
  return list_directory(root, parent_of(target.path), false, out);
}

Kind Win32Host::kind_at(const Target& target) {
  const HANDLE h = CreateFileW(target_path(target).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                               nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::Missing
                                                                          : Kind::Other;
  }
  Handle opened(as_native(h));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return Kind::Other;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Other;
  return kind_of_handle(h);
}

int Win32Host::check_writable(const Target& target, Kind& kind) {
  kind = kind_at(target);
  if (kind == Kind::Missing) return 0;
  if (kind != Kind::Regular) return not_regular(kind);
  // Opening for writing tells what the read-only attribute, the file's security and a
  // write-protected disk allow; nothing is truncated.
  Handle file;
  if (const int error = open_regular(target, GENERIC_WRITE, file)) {
    if (error == kFileNotFound) kind = Kind::Missing;  // gone meanwhile
    return error == kFileNotFound ? 0 : error;
  }
  return 0;
}

int Win32Host::read_for_update(const Target& target, std::string& content) {
  Handle file;
  if (const int error = open_regular(target, GENERIC_READ | GENERIC_WRITE, file)) return error;
  content.clear();
  char chunk[16 * 1024];
  for (;;) {
    std::size_t got = 0;
    if (const int error = read(file.get(), chunk, sizeof chunk, got)) return error;
    if (got == 0) return 0;
    content.append(chunk, got);
  }
}

int Win32Host::open_for_update(Target& target, Handle& out) {
  // Checked, and not held open: a replace of the file must not meet our own handle.
  Handle file;
  out.reset();
  return open_regular(target, GENERIC_READ | GENERIC_WRITE, file);
}

int Win32Host::locate_for_update(Native root, const std::string& path, Target& out, Handle& file) {
  if (const int error = locate(root, path, true, out)) return error;
  if (out.kind == Kind::Missing) return 0;
  return open_for_update(out, file);
}

int Win32Host::read_current(Target& target, Native, std::string& content) {
  // Opened anew under the lock: a file replaced meanwhile is read as it is now. Its security
  // goes with it when it is replaced: nothing to keep here.
  target.facts_known = false;
  return read_for_update(target, content);
}

int Win32Host::open_lock(Native dir, Handle& out, Reason& reason, FileId& identity_out) {
  reason = Reason::Unknown;
  std::wstring path = final_path(as_handle(dir));
  if (path.empty()) return last_error();
  if (path.back() != L'\\') path += L'\\';
  path += wide(kLockFileName);
  const HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      reason = Reason::Link;
    else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      reason = Reason::Directory;
    else if (error == ERROR_ACCESS_DENIED)
      reason = Reason::NoAccess;
    return dos_error(error);
  }
  Handle lock(as_native(h));
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  if (known) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
      reason = Reason::Link;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      reason = Reason::Directory;
  }
  if (reason == Reason::Unknown && kind_of_handle(h) != Kind::Regular) reason = Reason::NotRegular;
  if (reason != Reason::Unknown) return kAccessDenied;
  // The volume and the file's index there tell it from every other file while it is open.
  identity_out = {info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                  known};
  out = std::move(lock);
  return 0;
}

int Win32Host::lock(Native lock_file, bool wait) {
  // The first byte, locked for writing; LockFileEx waits while another handle holds it, in
  // this process or another, on this computer or another one on the share.
  OVERLAPPED from_start{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(as_handle(lock_file), flags, 0, 1, 0, &from_start)) return 0;
  if (!wait && GetLastError() == ERROR_LOCK_VIOLATION) return kBusy;
  return last_error();
}

bool Win32Host::remove_temporaries(Native dir, bool, std::vector<Entry>* names) {
  // Searched for by their pattern: the directory's other names are not read here.
  if (names) names->clear();
  const std::wstring where = final_path(as_handle(dir));
  if (where.empty()) return false;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern =
      below(where, std::string(kTemporaryPrefix) + "*" + std::string(kTemporarySuffix));
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  std::vector<std::wstring> left;
  do {
    std::string name;
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        narrow(found.cFileName, name) && is_temporary_file_name(name))
      left.push_back(below(where, name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& path : left) DeleteFileW(path.c_str());
  return false;
}

int Win32Host::open_log(const Target& target, bool for_writing, Handle& out) {
  const DWORD access = for_writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const HANDLE h = CreateFileW(target_path(target).c_str(), access, kShareAll, nullptr,
                               for_writing ? OPEN_ALWAYS : OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  Handle log(as_native(h));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info))
    return noted(kAccessDenied, static_cast<int>(GetLastError()));
  if (const Reason why = what_is_not_a_file(h, info); why != Reason::Unknown)
    return noted(kAccessDenied, 0, why);
  if (for_writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return kAccessDenied;
  // One byte far past any end the log reaches, so that the lock keeps no reader from its
  // lines (Windows locks are mandatory for the bytes they cover).
  OVERLAPPED far_end{};
  far_end.Offset = 0xFFFFFFFE;
  far_end.OffsetHigh = 0x7FFFFFFF;
  if (!LockFileEx(h, for_writing ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &far_end))
    return last_error();
  out = std::move(log);
  return 0;
}

int Win32Host::log_size(Native log, std::uint64_t& size) {
  LARGE_INTEGER n{};
  if (!GetFileSizeEx(as_handle(log), &n)) return last_error();
  size = static_cast<std::uint64_t>(n.QuadPart);
  return 0;
}

int Win32Host::read_log_at(Native log, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  if (!ReadFile(as_handle(log), buffer, static_cast<DWORD>(std::min(size, kChunk)), &n, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF)
      n = 0;
    else
      return last_error();
  }
  got = n;
  return 0;
}

int Win32Host::append_log(Native log, std::uint64_t size, std::string_view bytes) {
  const HANDLE h = as_handle(log);
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && write_all(h, bytes) && FlushFileBuffers(h))
    return 0;
  const int error = write_error();
  // A part of the line must not stay behind to be taken for a line.
  if (SetFilePointerEx(h, end, nullptr, FILE_BEGIN)) SetEndOfFile(h);
  FlushFileBuffers(h);
  return error;
}

int Win32Host::create_temporary(const Target& target, Commit, Temporary& out) {
  const std::wstring dir = final_path(as_handle(target.dir.get()));
  if (dir.empty()) return last_error();
  std::wstring path;
  if (const int error = make_temporary(dir, path, out.file)) return error;
  narrow(path, out.name);
  return 0;
}

int Win32Host::write(Native file, std::string_view bytes) {
  return write_all(as_handle(file), bytes) ? 0 : write_error();
}

int Win32Host::sync(Native file) {
  return FlushFileBuffers(as_handle(file)) ? 0 : write_error();
}

int Win32Host::close_temporary(Temporary& temporary) {
  temporary.file.reset();
  return 0;
}

int Win32Host::put_in_place(const Target& target, Temporary& temporary, Commit how) {
  const std::wstring temp = wide(temporary.name);
  const std::wstring path = target_path(target);
  if (how == Commit::Replace) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      return kAccessDenied;
    if (!MoveFileExW(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return write_error();
  } else if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? kExists : write_error();
  }
  temporary.name.clear();
  return 0;
}

// The moves write through: the directory holds the new name on disk already.
int Win32Host::sync_directory(const Target&) {
  return 0;
}

void Win32Host::remove_temporary(const Target&, Temporary& temporary) {
  temporary.file.reset();
  if (!temporary.name.empty()) DeleteFileW(wide(temporary.name).c_str());
  temporary.name.clear();
}

int Win32Host::open_directory(Native root, const std::string& path, Handle& out) {
  const std::wstring top = top_of(root);
  Handle dir;
  if (const int error = open_inside(top, below(top, path), FILE_LIST_DIRECTORY, dir)) return error;
  if (kind_of_handle(as_handle(dir.get())) != Kind::Directory) return kPathNotFound;
  out = std::move(dir);
  return 0;
}

// Windows lists and opens by the whole path, checked by its final path as every opening is:
// the directory held adds nothing there.
int Win32Host::list_open_directory(Native root, Native, const std::string& dir_path,
                                   bool with_kinds, std::vector<Entry>& out) {
  return list_directory(root, dir_path, with_kinds, out);
}

int Win32Host::open_in_directory(Native root, Native, const std::string& dir_path,
                                 std::string_view name, Handle& out, std::uint64_t& size) {
  if (name.empty() || name == "." || name == ".." ||
      std::any_of(name.begin(), name.end(),
                  [](char c) { return c == '/' || c == '\\' || c == '\0'; }))
    return kPathNotFound;
  std::string path = dir_path;
  if (!path.empty()) path += '/';
  path.append(name);
  Handle file;
  if (const int error = open_for_reading(root, path, file)) return error;
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(as_handle(file.get()), &bytes)) return last_error();
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  out = std::move(file);
  return 0;
}

int Win32Host::make_directory(const Target& target) {
  if (!CreateDirectoryW(target_path(target).c_str(), nullptr)) return last_error();
  return 0;
}

int Win32Host::remove_directory(const Target& target) {
  if (!RemoveDirectoryW(target_path(target).c_str())) return last_error();
  return 0;
}

int Win32Host::remove_file(const Target& target) {
  if (!DeleteFileW(target_path(target).c_str())) return last_error();
  return 0;
}

}  // namespace classbook::files::host
