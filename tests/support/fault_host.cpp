// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include "fault_host.hpp"

#include <array>
#include <optional>

#include "platform/files/host.hpp"

namespace classbook::testing {

namespace host = files::host;

// Stands between a data tree and the platform's file host, passing calls on while counting them
// and failing one on demand. Most overrides ask strike() first: a nonzero result is returned as
// the call's own error and the real host is not reached, while zero lets the call through. The
// counts, the armed fault and the struck flag live in one Wrapper, which FaultHost owns and
// forwards to. A test hands out host(), arms a fault with fail(), runs its operation, then reads
// calls() and struck(). The functions before the class turn calls and faults into labels and stop
// codes.
std::string_view name_of(Call call) {
  switch (call) {
    case Call::Open:
      return "Open";
    case Call::Read:
      return "Read";
    case Call::DirectoryRead:
      return "DirectoryRead";
    case Call::Lock:
      return "Lock";
    case Call::Write:
      return "Write";
    case Call::Sync:
      return "Sync";
    case Call::Close:
      return "Close";
    case Call::Rename:
      return "Rename";
    case Call::MakeDirectory:
      return "MakeDirectory";
    case Call::Remove:
      return "Remove";
  }
  // Reached only by a value that is no enumerator. The switch has no default, so a compiler that
  // checks enum switches can point out a kind added without a name.
  return "?";
}

std::string_view name_of(Fault fault) {
  switch (fault) {
    case Fault::NoSpace:
      return "NoSpace";
    case Fault::IoError:
      return "IoError";
    case Fault::NoAccess:
      return "NoAccess";
    case Fault::TooManyFiles:
      return "TooManyFiles";
    case Fault::ShortWrite:
      return "ShortWrite";
    case Fault::Cut:
      return "Cut";
  }
  return "?";
}

// NoSpace, IoError and ShortWrite share the default, and so would a newly added fault. The 0 for
// Cut is not usable as a call's result, since the host's callers take 0 as success; strike()
// throws before it would ask for it.
int stop_code_of(Fault fault) {
  switch (fault) {
    case Fault::NoAccess:
      return runtime::kAccessDenied;
    case Fault::TooManyFiles:
      return runtime::kTooManyOpenFiles;
    case Fault::Cut:
      return 0;
    default:
      return runtime::kWriteFailed;
  }
}

// Each call is counted, then either meets the armed fault or goes to the real host.
class FaultHost::Wrapper final : public host::Host {
 public:
  // Holds a reference to the platform's host and doesn't own it, so that host has to outlive the
  // wrapper.
  Wrapper() : real_(host::platform()) {}

  // The reset comes first, so nth is counted from this moment: after five syncs, fail(Call::Sync,
  // 2, ...) strikes the seventh sync overall. An nth of 0 or less never strikes, because the first
  // call already counts as 1.
  void fail(Call kind, int nth, Fault fault) {
    reset();
    armed_ = Armed{kind, nth, fault};
  }
  void reset() {
    counts_.fill(0);
    armed_.reset();
    struck_ = false;
  }
  int calls(Call kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  bool struck() const { return struck_; }

  int open_root(const std::filesystem::path& root, host::Handle& out) override {
    // Asked before the real host, so a failed opening leaves `out` as the caller passed it.
    if (const int error = strike(Call::Open)) return error;
    return real_.open_root(root, out);
  }
  // Passed on without strike(): it is neither counted nor able to fail, and its result is a kind
  // with no room for an error code.
  host::Kind kind_of(host::Native root, const std::string& path) override {
    return real_.kind_of(root, path);
  }
  int list_directory(host::Native root, const std::string& dir, bool with_kinds,
                     std::vector<host::Entry>& out) override {
    if (const int error = strike(Call::DirectoryRead)) return error;
    return real_.list_directory(root, dir, with_kinds, out);
  }
  int open_for_reading(host::Native root, const std::string& path, host::Handle& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_for_reading(root, path, out);
  }
  int read(host::Native file, char* buffer, std::size_t size, std::size_t& got) override {
    if (const int error = strike(Call::Read)) return error;
    return real_.read(file, buffer, size, got);
  }
  // Counted as Open, so locating a target and then opening it advances the same counter twice.
  int locate(host::Native root, const std::string& path, bool follow_last,
             host::Target& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.locate(root, path, follow_last, out);
  }
  int list_target_directory(host::Native root, const host::Target& target,
                            std::vector<host::Entry>& out) override {
    if (const int error = strike(Call::DirectoryRead)) return error;
    return real_.list_target_directory(root, target, out);
  }
  host::Kind kind_at(const host::Target& target) override { return real_.kind_at(target); }
  int check_writable(const host::Target& target, host::Kind& kind) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.check_writable(target, kind);
  }
  int read_for_update(const host::Target& target, std::string& content) override {
    if (const int error = strike(Call::Read)) return error;
    return real_.read_for_update(target, content);
  }
  int open_for_update(host::Target& target, host::Handle& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_for_update(target, out);
  }
  int locate_for_update(host::Native root, const std::string& path, host::Target& out,
                        host::Handle& file) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.locate_for_update(root, path, out, file);
  }
  int read_current(host::Target& target, host::Native opened, std::string& content) override {
    if (const int error = strike(Call::Read)) return error;
    return real_.read_current(target, opened, content);
  }
  int open_lock(host::Native dir, host::Handle& out, runtime::Reason& reason,
                host::FileId& identity) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_lock(dir, out, reason, identity);
  }
  int lock(host::Native lock_file, bool wait) override {
    if (const int error = strike(Call::Lock)) return error;
    return real_.lock(lock_file, wait);
  }
  // Not counted, so clearing temporaries doesn't shift the Remove numbers a test relies on.
  bool remove_temporaries(host::Native dir, bool unread, std::vector<host::Entry>* names) override {
    return real_.remove_temporaries(dir, unread, names);
  }
  int create_temporary(const host::Target& target, host::Commit how,
                       host::Temporary& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.create_temporary(target, how, out);
  }
  int write(host::Native file, std::string_view bytes) override {
    if (const int error = strike(Call::Write)) {
      // armed_ is still set after a strike, which makes this read valid. With 7 bytes, 3 reach the
      // real file; the result of that partial write is ignored because the call fails with the
      // strike's error either way.
      if (armed_->fault == Fault::ShortWrite) real_.write(file, bytes.substr(0, bytes.size() / 2));
      return error;
    }
    return real_.write(file, bytes);
  }
  int sync(host::Native file) override {
    if (const int error = strike(Call::Sync)) return error;
    return real_.sync(file);
  }
  int close_temporary(host::Temporary& temporary) override {
    // The real close_temporary is skipped on a strike, so the handle has to be let go here.
    if (const int error = strike(Call::Close)) {
      temporary.file.reset();  // a close that fails still lets the file go
      return error;
    }
    return real_.close_temporary(temporary);
  }
  // A strike comes before the real host moves anything, so the target keeps its old content and
  // the temporary is still there for remove_temporary().
  int put_in_place(const host::Target& target, host::Temporary& temporary,
                   host::Commit how) override {
    if (const int error = strike(Call::Rename)) return error;
    return real_.put_in_place(target, temporary, how);
  }
  // Shares the Sync counter with sync(): when a file is synced and then its directory, the
  // directory is the second Sync.
  int sync_directory(const host::Target& target) override {
    if (const int error = strike(Call::Sync)) return error;
    return real_.sync_directory(target);
  }
  // Never struck, so the clean-up after an injected failure still works on the real disk.
  void remove_temporary(const host::Target& target, host::Temporary& temporary) override {
    real_.remove_temporary(target, temporary);
  }
  int open_log(const host::Target& target, bool for_writing, host::Handle& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_log(target, for_writing, out);
  }
  int log_size(host::Native log, std::uint64_t& size) override { return real_.log_size(log, size); }
  int read_log_at(host::Native log, std::uint64_t offset, char* buffer, std::size_t size,
                  std::size_t& got) override {
    if (const int error = strike(Call::Read)) return error;
    return real_.read_log_at(log, offset, buffer, size, got);
  }
  int append_log(host::Native log, std::uint64_t size, std::string_view bytes) override {
    // A line cut short is the real host's to undo: here it meets the full disk at once.
    if (const int error = strike(Call::Write)) return error;
    return real_.append_log(log, size, bytes);
  }
  // Opening a directory counts as Open, and listing it through list_open_directory() as
  // DirectoryRead, so the two steps can be failed separately.
  int open_directory(host::Native root, const std::string& path, host::Handle& out) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_directory(root, path, out);
  }
  int list_open_directory(host::Native root, host::Native dir, const std::string& dir_path,
                          bool with_kinds, std::vector<host::Entry>& out) override {
    if (const int error = strike(Call::DirectoryRead)) return error;
    return real_.list_open_directory(root, dir, dir_path, with_kinds, out);
  }
  int open_in_directory(host::Native root, host::Native dir, const std::string& dir_path,
                        std::string_view name, host::Handle& out, std::uint64_t& size) override {
    if (const int error = strike(Call::Open)) return error;
    return real_.open_in_directory(root, dir, dir_path, name, out, size);
  }
  int make_directory(const host::Target& target) override {
    if (const int error = strike(Call::MakeDirectory)) return error;
    return real_.make_directory(target);
  }
  int remove_directory(const host::Target& target) override {
    if (const int error = strike(Call::Remove)) return error;
    return real_.remove_directory(target);
  }
  int remove_file(const host::Target& target) override {
    if (const int error = strike(Call::Remove)) return error;
    return real_.remove_file(target);
  }

 private:
  struct Armed {
    Call kind;
    int nth;
    Fault fault;
  };

  // Counts the call; 0 when it goes on to the real host, else the error it fails with.
  int strike(Call kind) {
    // Counted before the test, so the struck call is included in calls() too.
    const int n = ++counts_[static_cast<std::size_t>(kind)];
    // Equality makes the fault strike once: with nth 2, the first call passes, the second fails
    // and the third passes again, although armed_ stays set.
    if (!armed_ || armed_->kind != kind || armed_->nth != n) return 0;
    // Set before the throw, so struck() is also true after a test has caught CutOff.
    struck_ = true;
    if (armed_->fault == Fault::Cut) throw CutOff{};
    return stop_code_of(armed_->fault);
  }

  host::Host& real_;
  // Indexed by the enumerator's value, sized by kEveryCall. A kind added to Call but not to that
  // list would index past the end.
  std::array<int, std::size(kEveryCall)> counts_{};
  // Empty means that calls are only counted.
  std::optional<Armed> armed_;
  bool struck_ = false;
};

FaultHost::FaultHost() : wrapper_(std::make_unique<Wrapper>()) {}
// Defined here, where Wrapper is complete, because unique_ptr needs the full type to delete it.
FaultHost::~FaultHost() = default;

// The reference is valid only while this FaultHost lives. It stays the same object across fail()
// and reset(), so a session already using it meets a fault armed later.
files::host::Host& FaultHost::host() {
  return *wrapper_;
}
void FaultHost::fail(Call kind, int nth, Fault fault) {
  wrapper_->fail(kind, nth, fault);
}
void FaultHost::reset() {
  wrapper_->reset();
}
int FaultHost::calls(Call kind) const {
  return wrapper_->calls(kind);
}
bool FaultHost::struck() const {
  return wrapper_->struck();
}

}  // namespace classbook::testing
