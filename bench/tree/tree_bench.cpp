// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// classbook-tree's benchmark: report of a class of 40 students x 15 subjects, and check and
// export of a school of 1 000 students x 15 subjects (25 such classes), on a tree built here
// in the temporary directory. Each command runs a few times; the table gives the median wall
// time and the peak memory (the largest resident set) of the runs.
//
//   tree_bench CLASSBOOK_TREE REPORT.md
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kClasses = 25;
constexpr int kStudents = 40;  // a class
constexpr int kSubjects = 15;
constexpr int kRuns = 5;

// UTF-8 to code page 866 for the Cyrillic the tree is written with (А-я, no Ё).
std::string cp866(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    i += 2;
    if (c >= U'А' && c <= U'п')
      out += static_cast<char>(0x80 + (c - U'А'));
    else if (c >= U'р' && c <= U'я')
      out += static_cast<char>(0xE0 + (c - U'р'));
  }
  return out;
}

const std::vector<std::string> kSubjectNames = {
    "алгебра", "биология", "география", "геометри", "изо",    "информат", "история", "литерат",
    "музыка",  "обществ",  "русский",   "технолог", "физика", "физкульт", "химия"};

// Names of 8 characters at most, so that no two students of a class share a sheet.
std::string student(int c, int s) {
  static const char* names[] = {"Иван", "Петр", "Сидо", "Кузн", "Орло"};
  char number[8];
  std::snprintf(number, sizeof number, "%04d", c * 100 + s);
  return std::string(names[s % 5]) + number;
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The school: teachers of every subject, 25 classes of 40 students each with a sheet in every
// subject holding twenty grades, an absence among them.
void build_school(const fs::path& root) {
  for (const auto& s : kSubjectNames) {
    const fs::path dir = root / "Учителя" / s.substr(0, s.find_first_of(' '));
    fs::create_directories(dir);
    write(dir / "учитель.txt", cp866("Петрова   Сидоров   "));
  }
  for (int c = 0; c < kClasses; ++c) {
    const fs::path cdir = root / (std::to_string(5 + c / 5) + "А" + std::to_string(c % 5));
    fs::create_directories(cdir);
    std::string list;
    for (int s = 0; s < kStudents; ++s) list += cp866(student(c, s)) + "\r\n";
    write(cdir / "ученик.txt", list);
    for (int j = 0; j < kSubjects; ++j) {
      const fs::path sdir = cdir / kSubjectNames[j];
      fs::create_directory(sdir);
      for (int s = 0; s < kStudents; ++s) {
        std::string sheet = cp866(student(c, s)) + "\r\n";
        for (int g = 0; g < 20; ++g)
          sheet += g == 7 ? cp866(" н") : " " + std::to_string(2 + (s + g * j) % 4);
        write(sdir / (student(c, s) + ".txt"), sheet);
      }
    }
  }
}

struct Measure {
  double median_ms;
  long peak_kib;
  int exit_code;
};

Measure run(const std::string& tool, const fs::path& tree, const std::vector<std::string>& args) {
  std::vector<double> times;
  long peak = 0;
  int code = -1;
  for (int r = 0; r < kRuns; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("--tree"),
                                 const_cast<char*>(tree.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(tool.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    peak = std::max(peak, usage.ru_maxrss);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], peak, code};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tree_bench CLASSBOOK_TREE REPORT.md\n");
    return 2;
  }
  const std::string tool = fs::absolute(argv[1]).string();
  char name[] = "/tmp/classbook-tree-bench-XXXXXX";
  if (!::mkdtemp(name)) return 1;
  const fs::path root = name;
  std::fprintf(stderr, "Building the school: %d students x %d subjects...\n", kClasses * kStudents,
               kSubjects);
  build_school(root);

  struct Row {
    std::string what;
    std::vector<std::string> args;
    std::string target;
  };
  const std::string klass = "5А0";
  const std::vector<Row> rows = {
      {"report, class of 40 x 15, text", {"report", klass}, ""},
      {"report, class of 40 x 15, csv", {"report", klass, "--format", "csv"}, ""},
      {"report, class of 40 x 15, html", {"report", klass, "--format", "html"}, ""},
      {"report, class of 40 x 15, json", {"report", klass, "--format", "json"}, ""},
      {"check, school of 1000 x 15", {"check"}, "< 1 s"},
      {"export json, school of 1000 x 15", {"export"}, ""},
      {"export csv, school of 1000 x 15", {"export", "--format", "csv"}, ""},
  };
  std::string table =
      "| classbook-tree (median of 5 runs) | wall time | peak memory (max RSS) | target |\n"
      "|---|---:|---:|---|\n";
  for (const Row& row : rows) {
    const Measure m = run(tool, root, row.args);
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.1f ms | %.1f MiB | %s%s |\n", row.what.c_str(),
                  m.median_ms, m.peak_kib / 1024.0, row.target.c_str(),
                  row.target.empty() ? "" : (m.median_ms < 1000 ? " — met" : " — **missed**"));
    table += line;
    // check finds the absences of every sheet: exit 1 is its answer, not a failure.
    if (m.exit_code != 0 && !(row.args[0] == "check" && m.exit_code == 1))
      std::fprintf(stderr, "%s ended with %d\n", row.what.c_str(), m.exit_code);
  }
  std::fputs(table.c_str(), stdout);
  std::ofstream(argv[2]) << table;
  fs::remove_all(root);
  return 0;
}
