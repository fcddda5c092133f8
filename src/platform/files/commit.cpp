// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A file's new content made whole at once from the host's steps: written beside the file,
// on disk, then put in its place.
#include "platform/files/host.hpp"

namespace classbook::files::host {

int commit(Host& host, const Target& target, std::string_view content, Commit how) {
  Temporary temporary;
  if (const int error = host.create_temporary(target, how, temporary)) return error;
  // Until it is in place, a failure leaves no trace of the temporary file. The removal is
  // spelt out on each way out rather than left to a destructor: a program cut short in the
  // middle leaves what a killed one leaves, for the next writer to clear.
  const auto fail = [&](int error) {
    host.remove_temporary(target, temporary);
    return error;
  };
  if (const int error = host.write(temporary.file.get(), content)) return fail(error);
  if (const int error = host.sync(temporary.file.get())) return fail(error);
  if (const int error = host.close_temporary(temporary)) return fail(error);
  if (const int error = host.put_in_place(target, temporary, how)) return fail(error);
  // The new name on disk too.
  return host.sync_directory(target);
}

}  // namespace classbook::files::host
