#include <cstdio>

#include "files.hpp"

namespace classbook::files {

std::string RuntimeStop::message() const {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

}  // namespace classbook::files
