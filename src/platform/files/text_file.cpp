// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Text files: reading by lines with the DOS rules, and writing collected in memory so that
// each file gets its new content at close_file all at once, under its directory's lock.
#include <algorithm>
#include <cstring>

#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"
#include "platform/files/locks.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kChunk = 64 * 1024;
// How far back from its end a file is searched for the Ctrl-Z that appending removes.
constexpr std::size_t kCtrlZSearch = 128;

// Cuts the content at a Ctrl-Z in its last 128 bytes, as DOS text files end there.
void remove_ctrl_z_at_end(std::string& content) {
  const std::size_t from = content.size() - std::min(content.size(), kCtrlZSearch);
  const std::size_t z = content.find(kCtrlZ, from);
  if (z != std::string::npos) content.resize(z);
}

}  // namespace

// Where a writing mode's content goes, and what the opening found: when appending, the file
// itself, held open from the opening and read at the write without being opened again. Where
// its directory is spelled as typed, its lock is taken before the file is opened and held to
// the write, so what the opening found is what the write finds; otherwise the lock comes at
// the write, and one look at the name then tells whether it is still the file there.
struct TextFile::Writer {
  host::Target target;
  std::string dos_name;      // the last component's, as typed: what the file is found by
  host::Handle opened;       // appending: the file as the opening found it
  HeldLock lock;             // appending: the directory's lock, when taken at the opening
  std::uint64_t joined = 0;  // ... and how many holds had joined it then
};

TextFile::TextFile(DataTree& tree) : tree_(tree) {}

TextFile::~TextFile() {
  close_now();
}

void TextFile::close_now() {
  host::close(file_);
  file_ = host::kNone;
  writer_.reset();
  mode_ = Mode::Closed;
  appending_read_ = false;
  filled_ = 0;
  position_ = 0;
  pending_.clear();
  own_line_ = false;
}

namespace {

// What an opening in the mode is called in the stop.
Operation operation_of(bool reading, bool appending) {
  return reading ? Operation::Open : appending ? Operation::Append : Operation::Create;
}

}  // namespace

detail::Failure TextFile::open_as(Mode mode, std::string_view path, bool to_write, bool lock_now) {
  host::forget_system_error();
  path_.assign(path);
  detail::Failure failure = mode == Mode::Reading ? open_reader(path)
                            : to_write            ? open_writer(mode, path, lock_now)
                                                  : check_writer(mode, path);
  if (failure) {
    close_now();
    return failure;
  }
  mode_ = mode;
  at_end_ = false;
  line_start_ = true;
  budget_ = UINT64_MAX;
  cut_short_ = false;
  filled_ = 0;
  position_ = 0;
  pending_.clear();
  own_line_ = false;
  return {};
}

int TextFile::open_reader(std::string_view path) {
  const Spelled spelled = spell(path);
  if (spelled.error != 0) return spelled.error;
  host::Native root;
  if (const int error = open_root(tree_, root)) return error;
  // Spelled as typed, the file is opened at once; otherwise it is looked up by DOS name.
  host::Handle file;
  int error = tree_.host().open_for_reading(root, spelled.exact, file);
  if (error == kFileNotFound || error == kPathNotFound) {
    const Resolved found = resolve(tree_, spelled, Lookup::Existing, Seen::ExactMissing);
    if (!found.path) return found.error;
    error = tree_.host().open_for_reading(root, *found.path, file);
  }
  if (error != 0) return error;
  file_ = file.release();
  return 0;
}

namespace {

// Where the file a writing mode opens is: spelled as typed, it is located at once. Found
// there, that is the DOS-name look-up's answer; missing there, its directory is there and only
// the last name is looked up — or, for a new file with `new_name_later`, left to be looked up
// once under the lock at the write, where the answer stays true until the file is made.
// With `parent_missing`, the caller found nothing at the directory spelled so: it is not
// looked at again.
int locate_for_writing(const DataTree& tree, host::Native root, const Spelled& spelled,
                       Lookup lookup, bool new_name_later, host::Target& target,
                       bool parent_missing = false) {
  if (parent_missing) {
    const Resolved found = resolve(tree, spelled, lookup, Seen::ParentMissing);
    if (!found.path) return found.error;
    return tree.host().locate(root, *found.path, true, target);
  }
  const bool located = tree.host().locate(root, spelled.exact, true, target) == 0;
  if (located && target.kind != host::Kind::Missing) return 0;
  if (located && !target.followed && new_name_later) return 0;
  const Resolved found =
      resolve(tree, spelled, lookup, located ? Seen::OnlyLastMissing : Seen::Nothing,
              located && !target.followed ? &target : nullptr);
  if (!found.path) return found.error;
  if (!located || *found.path != spelled.exact)
    return tree.host().locate(root, *found.path, true, target);
  return 0;
}

// The same for appending, the file opened at once where it is found (held in `opened`).
int locate_for_appending(const DataTree& tree, host::Native root, const Spelled& spelled,
                         host::Target& target, host::Handle& opened) {
  const int error = tree.host().locate_for_update(root, spelled.exact, target, opened);
  if (error == 0 && target.kind != host::Kind::Missing) return 0;
  if (error != 0 && error != kFileNotFound && error != kPathNotFound) return error;
  const bool located = error == 0;
  const Resolved found =
      resolve(tree, spelled, Lookup::Existing, located ? Seen::OnlyLastMissing : Seen::Nothing,
              located && !target.followed ? &target : nullptr);
  if (!found.path) return found.error;
  if (const int again = tree.host().locate_for_update(root, *found.path, target, opened))
    return again;
  return target.kind == host::Kind::Missing ? kFileNotFound : 0;
}

// Appending where the file's directory is spelled as typed: the directory opened, its lock
// taken, then the file opened in it. Anything else there (a file under another spelling, a
// link, something that is no file to append to) is left to locate_for_appending, the lock let
// go: `lock` holds only when the file was opened under it.
detail::Failure open_under_lock(const DataTree& tree, host::Native root, const Spelled& spelled,
                                host::Target& target, host::Handle& opened, HeldLock& lock) {
  const std::string parent = host::parent_of(spelled.exact);
  host::Handle dir;
  if (tree.host().open_directory(root, parent, dir) != 0) return {};
  if (auto failure = lock_directory(tree, dir.get(), parent, lock)) return failure;
  target.path = spelled.exact;
  target.name = host::name_of(spelled.exact);
  target.dir = std::move(dir);
  if (tree.host().open_for_update(target, opened) != 0) {
    opened.reset();
    lock = HeldLock();
    return {};
  }
  target.kind = host::Kind::Regular;
  target.opened_under_lock = true;
  return {};
}

// Under the lock, whether another writer has made the file meanwhile under another spelling
// of its DOS name: 0 when none has, kExists when a regular file has, 5 for anything else.
// With `fresh`, the target's directory was just opened and not read yet: it is read from there.
int made_meanwhile(const DataTree& tree, const host::Target& target, std::string_view dos,
                   bool fresh = false) {
  host::Native root;
  if (const int error = open_root(tree, root)) return error;
  std::vector<host::Entry> entries;
  if (const int error =
          fresh ? tree.host().list_open_directory(root, target.dir.get(),
                                                  host::parent_of(target.path), false, entries)
                : tree.host().list_target_directory(root, target, entries))
    return error;
  for (const host::Entry& e : entries) {
    if (e.name == target.name) continue;  // the exact name: the commit itself keeps it
    if (!host_name_is(e.name, dos)) continue;
    const std::string parent = host::parent_of(target.path);
    const std::string path = parent.empty() ? e.name : parent + "/" + e.name;
    return tree.host().kind_of(root, path) == host::Kind::Regular ? host::kExists : kAccessDenied;
  }
  return 0;
}

// Creating where the file's directory is spelled as typed: the directory opened, its lock
// taken, and the name decided at once under it, the lock then held to the write so that what
// the opening found stays true (`decided`). A file found there is looked at again at the
// write, as elsewise, and the lock let go meanwhile. Anything else at the name (a link, which
// the look-up follows, a FIFO) is left to locate_for_writing, the lock let go.
// `parent_missing` tells that nothing stands at the directory so spelled.
detail::Failure create_under_lock(const DataTree& tree, host::Native root, const Spelled& spelled,
                                  host::Target& target, HeldLock& lock, bool& decided,
                                  bool& parent_missing) {
  decided = false;
  const std::string parent = host::parent_of(spelled.exact);
  host::Handle dir;
  if (const int error = tree.host().open_directory(root, parent, dir)) {
    parent_missing = error == kFileNotFound;
    return {};
  }
  if (auto failure = lock_directory(tree, dir.get(), parent, lock)) return failure;
  target.path = spelled.exact;
  target.name = host::name_of(spelled.exact);
  target.dir = std::move(dir);
  target.kind = tree.host().kind_at(target);
  switch (target.kind) {
    case host::Kind::Missing:
      break;
    case host::Kind::Regular:
      lock = HeldLock();
      decided = true;
      return {};
    case host::Kind::Directory:  // only a file it is can be kept
      lock = HeldLock();
      return kAccessDenied;
    case host::Kind::Other:
      lock = HeldLock();
      target = host::Target();
      return {};
  }
  decided = true;
  switch (const int found = made_meanwhile(tree, target, spelled.last_name(), true)) {
    case 0:
      target.opened_under_lock = true;
      return {};
    case host::kExists:  // there under another spelling: the write finds it again and keeps it
      lock = HeldLock();
      return {};
    default:
      lock = HeldLock();
      return found;
  }
}

Lookup lookup_for(bool appending) {
  return appending ? Lookup::Existing : Lookup::ForCreation;
}

}  // namespace

int TextFile::check_writer(Mode mode, std::string_view path) {
  const Spelled spelled = spell(path);
  if (spelled.error != 0) return spelled.error;
  host::Native root;
  if (const int error = open_root(tree_, root)) return error;
  host::Target target;
  const bool appending = mode == Mode::Appending;
  if (const int error =
          locate_for_writing(tree_, root, spelled, lookup_for(appending), false, target))
    return error;
  host::Kind kind;
  if (mode == Mode::CreatingNew) {
    // An existing file is kept, whatever it allows; only a file it is can be kept.
    kind = target.kind;
    if (kind != host::Kind::Missing && kind != host::Kind::Regular) return kAccessDenied;
  } else if (const int error = tree_.host().check_writable(target, kind)) {
    return error;
  }
  if (appending && kind == host::Kind::Missing) return kFileNotFound;
  return 0;
}

detail::Failure TextFile::open_writer(Mode mode, std::string_view path, bool lock_now) {
  const Spelled spelled = spell(path);
  if (spelled.error != 0) return spelled.error;
  host::Native root;
  if (const int error = open_root(tree_, root)) return error;
  auto writer = std::make_unique<Writer>();
  host::Target& target = writer->target;
  writer->dos_name = spelled.last_name();
  if (mode == Mode::Appending) {
    // Opened once, here: its checks now, its content at the write.
    if (auto failure = open_under_lock(tree_, root, spelled, target, writer->opened, writer->lock))
      return failure;
    writer->joined = writer->lock.joined();
    if (!writer->lock.holds()) {
      target = host::Target();
      host::forget_system_error();
      if (const int error = locate_for_appending(tree_, root, spelled, target, writer->opened))
        return error;
    }
    writer_ = std::move(writer);
    return {};
  }
  bool parent_missing = false;
  if (mode == Mode::CreatingNew && lock_now) {
    // Its name decided here, under the lock it keeps to the write, where that can be.
    bool decided = false;
    if (auto failure =
            create_under_lock(tree_, root, spelled, target, writer->lock, decided, parent_missing))
      return failure;
    if (decided) {
      writer->joined = writer->lock.joined();
      writer_ = std::move(writer);
      return {};
    }
    target = host::Target();
    host::forget_system_error();
  }
  if (const int error = locate_for_writing(tree_, root, spelled, Lookup::ForCreation,
                                           mode == Mode::CreatingNew, target, parent_missing))
    return error;
  if (mode == Mode::CreatingNew) {
    // An existing file is kept, whatever it allows; only a file it is can be kept.
    if (target.kind != host::Kind::Missing && target.kind != host::Kind::Regular)
      return kAccessDenied;
  } else {
    host::Kind kind;
    if (const int error = tree_.host().check_writable(target, kind)) return error;
  }
  writer_ = std::move(writer);
  return {};
}

namespace {

// A commit may put a new name in its directory: the names the look-up kept are listed again.
int commit_named(const DataTree& tree, const host::Target& target, std::string_view content,
                 host::Commit how) {
  const int error = host::commit(tree.host(), target, content, how);
  names_changed(tree);
  return error;
}

}  // namespace

detail::Failure TextFile::write_out(const std::function<void()>& then) {
  Writer& writer = *writer_;
  host::Target& target = writer.target;
  // A file there at the opening that is there still is kept: nothing to write, no lock.
  if (mode_ == Mode::CreatingNew && target.kind == host::Kind::Regular &&
      tree_.host().kind_at(target) == host::Kind::Regular)
    return {};
  // Another write of this tree under the same hold may have put a new file there meanwhile:
  // one that came to share the lock, or the one whose hold the opening shared.
  if (!writer.lock.took_it() || writer.lock.joined() != writer.joined)
    target.opened_under_lock = false;
  HeldLock lock = std::move(writer.lock);
  if (!lock.holds())
    if (auto failure = lock_directory(tree_, target.dir.get(), host::parent_of(target.path), lock))
      return failure;
  // Under the lock, the file is as the last writer left it.
  if (mode_ == Mode::Appending) {
    std::string content;
    if (const int error = tree_.host().read_current(target, writer.opened.get(), content))
      return error;
    writer.opened.reset();
    remove_ctrl_z_at_end(content);
    if (own_line_ && !content.empty() && content.back() != '\r' && content.back() != '\n')
      content += "\r\n";
    content += pending_;
    const int error = commit_named(tree_, target, content, host::Commit::Replace);
    if (error == 0 && then) then();
    return error;
  }
  if (mode_ == Mode::CreatingNew) {
    // The name is decided under the lock: a file that another writer made meanwhile, or that
    // was there under another spelling of its DOS name, is the file, and is kept as it is.
    // Decided at the opening under the lock held since, it stands.
    if (!target.opened_under_lock)
      if (const int found = made_meanwhile(tree_, target, writer.dos_name))
        return found == host::kExists ? 0 : found;
    const int error = commit_named(tree_, target, pending_, host::Commit::CreateNew);
    if (error != host::kExists) return error;
    // Made by someone else meanwhile: kept as it is, if it is a file.
    return tree_.host().kind_at(target) == host::Kind::Regular ? 0 : kAccessDenied;
  }
  host::Kind kind;
  if (const int error = tree_.host().check_writable(target, kind)) return error;
  const int error = commit_named(tree_, target, pending_, host::Commit::Replace);
  if (error == 0 && then) then();
  return error;
}

void TextFile::open_or_stop(Mode mode, std::string_view path, const Where& where) {
  if (is_open()) close_file(where);
  const detail::Failure failure = open_as(mode, path);
  if (failure)
    detail::stop(
        detail::about(failure, operation_of(mode == Mode::Reading, mode == Mode::Appending),
                      detail::typed_path(path)),
        where);
}

void TextFile::open_for_reading(std::string_view path, Where where) {
  open_or_stop(Mode::Reading, path, where);
}

void TextFile::create_or_truncate(std::string_view path, Where where) {
  open_or_stop(Mode::Writing, path, where);
}

void TextFile::create_new(std::string_view path, Where where) {
  open_or_stop(Mode::CreatingNew, path, where);
}

void TextFile::open_for_append(std::string_view path, Where where) {
  open_or_stop(Mode::Appending, path, where);
}

bool TextFile::try_open_for_reading(std::string_view path) {
  if (is_open()) close_file();
  return !open_as(Mode::Reading, path);
}

bool TextFile::open_for_reading_if_there(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  host::forget_system_error();
  const detail::Failure failure = open_as(Mode::Reading, path);
  if (!failure) return true;
  if (detail::refused_by_environment(failure))
    detail::stop(detail::about(failure, Operation::Open, detail::typed_path(path)), where);
  return false;
}

bool TextFile::try_create_or_truncate(std::string_view path) {
  if (is_open()) close_file();
  bool done = !open_as(Mode::Writing, path);
  if (done) done = !write_out();
  close_now();
  return done;
}

namespace {
// The opening found nothing at the path: no answer the checks stop on.
bool nothing_there(int error) {
  return error == kFileNotFound || error == kPathNotFound;
}
}  // namespace

bool TextFile::try_open_for_append(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  const detail::Failure failure = open_as(Mode::Appending, path);
  if (nothing_there(failure.code)) return false;
  if (failure)
    detail::stop(detail::about(failure, Operation::Append, detail::typed_path(path)), where);
  return true;
}

bool TextFile::try_open_to_read_and_append(std::string_view path) {
  if (is_open()) close_file();
  if (open_as(Mode::Appending, path)) return false;
  // Only where the opening holds the file open (a host that checks and lets go has nothing
  // to read from): the write reads the file again from its start, whatever was read here.
  if (!writer_->opened.valid()) {
    close_now();
    return false;
  }
  appending_read_ = true;
  return true;
}

bool TextFile::try_create_new(std::string_view path, Where where) {
  if (is_open()) close_file(where);
  const detail::Failure failure = open_as(Mode::CreatingNew, path, true, true);
  if (nothing_there(failure.code)) return false;
  if (failure)
    detail::stop(detail::about(failure, Operation::Create, detail::typed_path(path)), where);
  return true;
}

bool TextFile::would_open_as(Mode mode, std::string_view path, const Where& where) {
  if (is_open()) close_file(where);
  const detail::Failure failure = open_as(mode, path, false);
  close_now();
  if (nothing_there(failure.code)) return false;
  if (failure)
    detail::stop(
        detail::about(failure, operation_of(mode == Mode::Reading, mode == Mode::Appending),
                      detail::typed_path(path)),
        where);
  return true;
}

bool TextFile::would_open_for_reading(std::string_view path, Where where) {
  return would_open_as(Mode::Reading, path, where);
}

bool TextFile::would_create_new(std::string_view path, Where where) {
  return would_open_as(Mode::CreatingNew, path, where);
}

bool TextFile::would_open_for_append(std::string_view path, Where where) {
  return would_open_as(Mode::Appending, path, where);
}

bool TextFile::would_create_or_truncate(std::string_view path, Where where) {
  return would_open_as(Mode::Writing, path, where);
}

// The chunk is never filled with zeros first: read() writes what the file holds, and only
// the pages it writes are ever touched.
void TextFile::refill(const Where& where) {
  if (!chunk_) chunk_.reset(new char[kChunk]);
  position_ = 0;
  filled_ = 0;
  // One byte past the budget tells whether the file holds more than it lets be read.
  const std::size_t wanted = budget_ < kChunk ? static_cast<std::size_t>(budget_) + 1 : kChunk;
  std::size_t got = 0;
  const host::Native from = appending_read_ ? writer_->opened.get() : file_;
  if (const int error = tree_.host().read(from, chunk_.get(), wanted, got))
    detail::stop({error, Operation::Read, detail::typed_path(path_)}, where);
  filled_ = got;
  // Only regular files are read, and a regular file gives less than asked only at its end:
  // no further read is made just to be told so.
  if (got < wanted) at_end_ = true;
  if (got > budget_) {
    filled_ = static_cast<std::size_t>(budget_);
    at_end_ = cut_short_ = true;
  }
  budget_ -= filled_;
}

int TextFile::peek(const Where& where) {
  if (position_ == filled_) {
    if ((mode_ != Mode::Reading && !appending_read_) || at_end_) return -1;
    refill(where);
    if (filled_ == 0) return -1;
  }
  return static_cast<unsigned char>(chunk_[position_]);
}

std::string TextFile::read_line(Where where) {
  std::string line;
  for (int b = peek(where); b >= 0 && b != kCtrlZ; b = peek(where)) {
    ++position_;
    line_start_ = b == '\r' || b == '\n';
    if (b == '\r') {
      if (peek(where) == '\n') ++position_;
      break;
    }
    if (b == '\n') break;  // files edited on Linux end their lines so
    if (line.size() < kMaxLine) line += static_cast<char>(b);
  }
  return line;
}

bool TextFile::skip_blanks_at_end(Where where) {
  for (int b = peek(where);; b = peek(where)) {
    if (b < 0 || b == kCtrlZ) return true;
    if (b > ' ') return false;
    ++position_;
    line_start_ = b == '\r' || b == '\n';
  }
}

void TextFile::write_text(std::string_view s) {
  if (writer_) pending_.append(s);
}

void TextFile::write_char(char c) {
  write_text(std::string_view(&c, 1));
}

void TextFile::write_line(std::string_view s) {
  write_text(s);
  write_text("\r\n");
}

void TextFile::close_file(Where where) {
  close_file({}, where);
}

void TextFile::close_file(const std::function<void()>& then, Where where) {
  if (!is_open()) return;
  host::forget_system_error();
  const detail::Failure failure = mode_ == Mode::Reading ? detail::Failure() : write_out(then);
  if (!failure) {
    close_now();
    return;
  }
  // The path is kept for the stop's words only: it is spelt out when there is a stop to tell.
  const std::string path = detail::typed_path(path_);
  close_now();
  detail::stop(detail::about(failure, Operation::Write, path), where);
}

}  // namespace classbook::files
