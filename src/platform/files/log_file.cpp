// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A file that only grows by lines, under a lock of its own: a tool's journal beside the
// records. Each line goes on with one write and is synced before the writer lets go.
#include <algorithm>

#include "platform/files/host.hpp"
#include "platform/files/stop.hpp"

namespace classbook::files {
namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

LogFile::LogFile(DataTree& tree, std::string_view host_path, Use use, Where where)
    : host_(tree.host()), path_(host_path) {
  host::forget_system_error();
  const std::string& path = path_;
  const Operation operation = use == Use::Writing ? Operation::Append : Operation::Open;
  const auto stop_on = [&](int error) {
    if (error != 0) detail::stop({error, operation, path}, where);
  };
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
    stop_on(kPathNotFound);
  host::Native root;
  stop_on(open_root(tree, root));
  host::Target target;
  stop_on(host_.locate(root, path, false, target));
  host::Handle log;
  const int error = host_.open_log(target, use == Use::Writing, log);
  if (use == Use::Reading && error == kFileNotFound) return;
  stop_on(error);
  stop_on(host_.log_size(log.get(), size_));
  file_ = log.release();
}

LogFile::~LogFile() {
  host::close(file_);
}

std::string LogFile::read_from(std::uint64_t offset, Where where) {
  std::string out;
  if (missing()) return out;
  std::string chunk(kChunk, '\0');
  for (std::uint64_t at = offset; at < size_;) {
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size_ - at));
    if (const int error = host_.read_log_at(file_, at, chunk.data(), want, got))
      detail::stop({error, Operation::Read, path_}, where);
    if (got == 0) break;
    out.append(chunk.data(), got);
    at += got;
  }
  return out;
}

std::string LogFile::last_line(Where where) {
  // Back from the end a chunk at a time, until the LF before the last line is in sight.
  std::string tail;
  std::uint64_t from = size_;
  for (;;) {
    const std::uint64_t step = std::min<std::uint64_t>(from, kChunk);
    from -= step;
    std::string more = read_from(from, where).substr(0, static_cast<std::size_t>(step));
    tail = more + tail;
    std::string_view body = tail;
    if (body.ends_with('\n')) body.remove_suffix(1);
    const std::size_t lf = body.rfind('\n');
    if (lf != std::string_view::npos) return std::string(body.substr(lf + 1));
    if (from == 0) return std::string(body);
  }
}

void LogFile::append(std::string_view bytes, Where where) {
  const int error = missing() ? kAccessDenied : host_.append_log(file_, size_, bytes);
  if (error != 0) detail::stop({error, Operation::Write, path_}, where);
  size_ += bytes.size();
}

}  // namespace classbook::files
