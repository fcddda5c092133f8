// blankdata: (re)creates, in the current directory, "q.txt" holding "0" and the empty
// "учитель.txt" and "ученик.txt" that make it a teacher subject or a class directory.
#include <cstdio>
#include <string>

#include "platform/files/files.hpp"
#include "register/register.hpp"

namespace {

using classbook::files::DataTree;
using classbook::files::TextFile;

// Each file is closed before the next is made, so a stop keeps what earlier steps wrote.
void make_blank_files(DataTree& here) {
  TextFile f(here);
  f.create_or_truncate("q.txt");
  f.write_text(std::to_string(0));
  f.close_file();
  f.create_or_truncate(classbook::reg::teacher_list_name());
  f.close_file();
  f.create_or_truncate(classbook::reg::class_list_name());
  f.close_file();
}

}  // namespace

int main() {
  DataTree here(".");
  try {
    make_blank_files(here);
  } catch (const classbook::files::RuntimeStop& stop) {
    std::fputs((stop.message() + "\r\n").c_str(), stdout);
    std::fflush(stdout);
    return stop.code;
  }
  return 0;
}
