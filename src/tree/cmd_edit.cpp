#include "cli.hpp"
namespace classbook::tree {
int run_edit(Context&, const std::vector<std::string>&) {
  return 0;
}
}  // namespace classbook::tree
