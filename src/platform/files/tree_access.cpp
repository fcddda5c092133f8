// The tree as a whole: where a tree path is on the host, for the companion tool's listings,
// checks and backups.
#include "platform/files/dos_names.hpp"

namespace classbook::files {

namespace {
constexpr std::size_t kLongestPath = 255;
}  // namespace

std::optional<std::filesystem::path> host_path(const DataTree& tree, std::string_view path) {
  return resolve(tree, path, Lookup::Existing, kLongestPath).path;
}

}  // namespace classbook::files
