// What the files room shares inside itself: turning host errors into the run-time stop's
// numbers, and the stop itself.
#pragma once

#include <string>

#include "platform/files/files.hpp"

namespace classbook::files::detail {

// The DOS error number of a failed host call, from its errno.
int error_from_errno(int host_errno);

// The source place as the stop reports it: "src/register/register.cpp:57".
std::string where_text(const Where& where);

// Ends the operation with the run-time stop.
[[noreturn]] void stop(int code, const Where& where);

}  // namespace classbook::files::detail
