// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// classbook-tree's benchmark: check, export and the report of every class on a school of
// STUDENTS students (classes of 40, 15 subjects each, a sheet per student and subject), beside
// the floor: a plain program that walks the same tree and reads every file. In each round
// every command with a target runs right beside a floor run of its own, the two in turns
// (the floor first for one command, the command first for the next, and the other way round
// in the next round), and its ratio is taken against that floor run alone: a machine that
// speeds up or slows down within a round moves both sides of a ratio alike. The two are bound
// to one processor, the one idle the most as they begin. Each figure is given as min /
// median / max of the rounds. The school is sound by check (absences and «4+» among
// the marks are notes, not damage), as a real one is; a small school with every kind of damage
// times check's damage path. Beside the wall time each command's user and system CPU time is given,
// and its ratio to the floor's: the processor's account moves less with other work on the machine,
// and not at all with waits on the disk.
//
//   tree_bench CLASSBOOK_TREE TREE_FLOOR REPORT.md [STUDENTS [ROUNDS]] [--no-pin]
//
// --no-pin leaves the programs wherever the scheduler puts them.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu_place.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kStudentsPerClass = 40;
constexpr int kSubjects = 15;
constexpr int kGrades = 20;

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

// A class's subject directories keep 8 letters of a subject; its teachers' directory is
// named by the first 7.
const std::vector<std::string> kSubjectNames = {
    "алгебра", "биология", "география", "геометри", "изо",    "информат", "история", "литерат",
    "музыка",  "обществ",  "русский",   "технолог", "физика", "физкульт", "химия"};

std::string first_letters(const std::string& utf8, std::size_t letters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < letters && at < utf8.size(); ++n)
    at += static_cast<unsigned char>(utf8[at]) < 0x80 ? 1 : 2;
  return utf8.substr(0, at);
}

// Names of 7 characters, so that no two students of a class share a sheet.
std::string student(int s) {
  static const char* names[] = {"Иван", "Петр", "Сидо", "Кузн", "Орло"};
  char number[16];
  std::snprintf(number, sizeof number, "%03d", s);
  return std::string(names[s % 5]) + number;
}

std::string class_name(int c) {
  return std::to_string(5 + c % 7) + "А" + std::to_string(c);
}

void write(const fs::path& p, const std::string& bytes) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot write " + p.string());
  ::close(fd);
}

// The school: teachers of every subject, classes of 40 students each with a sheet in every
// subject holding twenty grades, an absence and a «4+» among them.
void build_school(const fs::path& root, int students) {
  for (const auto& s : kSubjectNames) {
    const fs::path dir = root / "Учителя" / first_letters(s, 7);
    fs::create_directories(dir);
    write(dir / "учитель.txt", cp866("Петрова   Сидоров   "));
  }
  const int classes = (students + kStudentsPerClass - 1) / kStudentsPerClass;
  for (int c = 0; c < classes; ++c) {
    const fs::path cdir = root / class_name(c);
    fs::create_directories(cdir);
    const int in_class = std::min(kStudentsPerClass, students - c * kStudentsPerClass);
    std::string list;
    for (int s = 0; s < in_class; ++s) list += cp866(student(s)) + "\r\n";
    write(cdir / "ученик.txt", list);
    for (int j = 0; j < kSubjects; ++j) {
      const fs::path sdir = cdir / kSubjectNames[j];
      fs::create_directory(sdir);
      for (int s = 0; s < in_class; ++s) {
        std::string sheet = cp866(student(s)) + "\r\n";
        for (int g = 0; g < kGrades; ++g)
          sheet += g == 7    ? cp866(" н")
                   : g == 11 ? " 4+"
                             : " " + std::to_string(2 + (s + g * j + c) % 4);
        write(sdir / (student(s) + ".txt"), sheet);
      }
    }
  }
}

// A small school with one of every kind of damage check tells.
void build_damaged_school(const fs::path& root) {
  build_school(root, 2 * kStudentsPerClass);
  const fs::path c = root / class_name(0), physics = c / "физика";
  write(physics / "Орлов.txt", cp866("Орлов\r\n 4"));                    // nobody listed
  write(physics / (student(1) + ".txt"), "Петр001\r\n 5\x1b[31m");       // a control byte
  write(physics / (student(2) + ".txt"), "Сидо002\r\n 5 4");             // UTF-8, no CP866
  write(physics / (student(3) + ".txt"), "");                            // no name line
  write(physics / (student(4) + ".txt"), cp866("Орло004\r\n 5\r\n 4"));  // two grade lines
  write(physics / ".classbook-Ab12Cd.tmp", "half a save");
  ::mkfifo((physics / "труба.txt").c_str(), 0644);
  fs::create_symlink("/etc/hostname", physics / "ссылка.txt");
  std::string list;
  for (int s = 0; s < kStudentsPerClass; ++s) list += cp866(student(s)) + "\r\n";
  // An empty line, a student listed twice, two students whose first 8 letters share a sheet,
  // and no line end after the last.
  write(c / "ученик.txt", list + "\r\n" + cp866(student(0)) + "\r\n" + cp866("Иван000аб") + "\r\n" +
                              cp866("Иван000ав"));
  // A file of a size no school has.
  write(c / "химия" / (student(5) + ".txt"),
        cp866(student(5)) + "\r\n" + std::string(1100 * 1024, '5'));
  write(root / "Учителя" / "физика" / "учитель.txt", cp866("Петрова"));
  fs::create_directories(root / "Учителя" / "математи");
  write(root / "Учителя" / "математи" / "учитель.txt", "");
  fs::create_directories(root / "6Б");
  write(root / ".classbook.journal", "not a journal line\n");
}

struct Run {
  double ms;
  double peak_mib;
  int exit_code;
  // The processor time the scheduler gave it, in its own code and in the kernel's: less
  // moved by other work on the machine than the wall time.
  double user_ms = 0, system_ms = 0;
};

double ms_of(const struct timeval& t) {
  return t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
}

// Runs a program to its end; bound to processor `cpu` unless it is -1. The child is made on
// that processor, this process moving there for the fork and back after it, so that no move
// of the child's own is timed.
Run run(const std::vector<std::string>& argv_strings, int cpu) {
  cpu_set_t had;
  const bool bound = cpu >= 0 && ::sched_getaffinity(0, sizeof had, &had) == 0;
  if (bound) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    if (::sched_setaffinity(0, sizeof only, &only) != 0)
      throw std::runtime_error("sched_setaffinity");
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (bound && pid != 0) ::sched_setaffinity(0, sizeof had, &had);
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    std::vector<char*> argv;
    for (const auto& a : argv_strings) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          ms_of(usage.ru_utime), ms_of(usage.ru_stime)};
}

// What `check` prints on a tree, and its exit code. The program is started directly, never
// through a shell, so no path in the command line can change what runs.
struct CheckResult {
  std::string out;
  int exit_code = -1;
};
CheckResult check_of(const std::string& tool, const fs::path& tree,
                     const std::vector<std::string>& options) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv_strings = {tool, "--tree", tree.string(), "check"};
  argv_strings.insert(argv_strings.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (const auto& a : argv_strings) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  CheckResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
    result.out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The damage planted in the damaged school, each by the name check must give in its report:
// a school that lost one of them would time a lighter damage path than it says.
const std::vector<std::string> kPlantedDamage = {
    "Орлов.txt",              // a sheet of a student missing from the class list
    "Петр001.txt",            // a control byte
    "Сидо002.txt",            // bytes that are not code page 866 text
    "Кузн003.txt",            // no name line
    ".classbook-Ab12Cd.tmp",  // a left-over temporary file
    "труба.txt",              // not a regular file
    "ссылка.txt",             // a link leading out
    "Орло004.txt",            // grades on several lines
    "Иван005.txt",            // a file over the size any school has
    "ученик.txt",             // empty and repeated lines, a shared sheet, no last line end
    "Иван000а",               // two students on one sheet
    "учитель.txt",            // a teacher record without its three blanks
    "математи",               // a teachers' directory the register never looks in
    "6Б",                     // a class directory without its class list
    ".classbook.journal",     // a journal line that is not JSON
};

struct Spread {
  double min, median, max;
};
Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

std::string shown(const Spread& s, const char* format) {
  char text[128];
  std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(text, sizeof text, f.c_str(), s.min, s.median, s.max);
  return text;
}

struct Row {
  std::string what;
  std::vector<std::string> args;
  double ratio_target;  // 0: none; else run beside a floor run of its own
  int expected_exit;
  bool damaged_school = false;
  std::vector<Run> runs = {};
  std::vector<Run> floors = {};  // the floor run beside each of `runs`
};

}  // namespace

int main(int argc, char** argv) {
  bool pin = true;
  if (argc > 4 && std::strcmp(argv[argc - 1], "--no-pin") == 0) {
    pin = false;
    --argc;
  }
  if (argc < 4 || argc > 6) {
    std::fprintf(
        stderr,
        "usage: tree_bench CLASSBOOK_TREE TREE_FLOOR REPORT.md [STUDENTS [ROUNDS]] [--no-pin]\n");
    return 2;
  }
  const std::string tool = fs::absolute(argv[1]).string();
  const std::string floor = fs::absolute(argv[2]).string();
  const int students = argc > 4 ? std::atoi(argv[4]) : 10000;
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 3;
  char name[] = "/tmp/classbook-tree-bench-XXXXXX";
  if (!::mkdtemp(name)) return 1;
  const fs::path top = name, school = top / "school", damaged = top / "damaged";
  fs::create_directories(school);
  fs::create_directories(damaged);
  std::fprintf(stderr, "Building the school: %d students x %d subjects...\n", students, kSubjects);
  build_school(school, students);
  build_damaged_school(damaged);
  if (const CheckResult sound = check_of(tool, school, {});
      !sound.out.empty() || sound.exit_code != 0) {
    std::fprintf(stderr, "the benchmark's school is not sound by check (exit code %d):\n%s\n",
                 sound.exit_code, sound.out.c_str());
    fs::remove_all(top);
    return 1;
  }
  {
    const CheckResult damage = check_of(tool, damaged, {"--notes"});
    std::string missing;
    for (const std::string& name : kPlantedDamage)
      if (damage.out.find(name) == std::string::npos) missing += " " + name;
    if (damage.exit_code != 1 || !missing.empty()) {
      std::fprintf(stderr,
                   "check does not find the damaged school damaged (exit code %d; not named:%s):"
                   "\n%s\n",
                   damage.exit_code, missing.c_str(), damage.out.c_str());
      fs::remove_all(top);
      return 1;
    }
  }

  const std::string sheets = std::to_string(students * kSubjects);
  const std::string size = std::to_string(students) + " students, " + sheets + " sheets";
  std::vector<Row> rows = {
      {"check, " + size, {"check"}, 1.5, 0, false},
      {"export json, " + size, {"export"}, 2, 0, false},
      {"export csv, " + size, {"export", "--format", "csv"}, 2, 0, false},
      {"report of every class (text), " + size, {"report", "--all"}, 2, 0, false},
      {"report of every class (json), " + size,
       {"report", "--all", "--format", "json"},
       2,
       0,
       false},
      {"report, one class of 40 x 15 (text)", {"report", class_name(0)}, 0, 0, false},
      {"check, a school of 80 with every kind of damage", {"check", "--notes"}, 0, 1, true},
  };
  // The school was just written: one walk first, uncounted, so that no round meets the
  // writing-back of its pages.
  ::sync();
  run({floor, school.string()}, -1);
  std::vector<Run> floors;  // every floor run, for the floor's own line
  for (int r = 0; r < rounds; ++r) {
    std::fprintf(stderr, "Round %d of %d...\n", r + 1, rounds);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Row& row = rows[i];
      std::vector<std::string> args = {tool, "--tree",
                                       (row.damaged_school ? damaged : school).string()};
      args.insert(args.end(), row.args.begin(), row.args.end());
      const bool paired = row.ratio_target > 0;
      const bool floor_first = (static_cast<std::size_t>(r) + i) % 2 == 0;
      // A command and its floor on one processor, the quietest as they begin, so that what
      // else runs there slows both alike.
      const int cpu = pin ? classbook::bench::quietest_cpu() : -1;
      if (paired && floor_first) row.floors.push_back(run({floor, school.string()}, cpu));
      row.runs.push_back(run(args, cpu));
      if (paired && !floor_first) row.floors.push_back(run({floor, school.string()}, cpu));
      if (paired) floors.push_back(row.floors.back());
      if (row.runs.back().exit_code != row.expected_exit)
        std::fprintf(stderr, "%s ended with %d\n", row.what.c_str(), row.runs.back().exit_code);
    }
  }

  std::vector<double> floor_ms, floor_mib;
  for (const Run& f : floors) {
    floor_ms.push_back(f.ms);
    floor_mib.push_back(f.peak_mib);
  }
  std::string table =
      "classbook-tree beside the floor (a plain program that walks the tree and "
      "reads every file), " +
      std::to_string(rounds) +
      " rounds; each command with a target right beside a floor run of its own, the two in "
      "turns; min / median / max, each ratio against the floor run beside it.\n\n"
      "| command | wall time, ms | × floor | user + system CPU, ms (medians) | CPU × floor | "
      "peak RSS, MiB | target |\n"
      "|---|---:|---:|---:|---:|---:|---|\n";
  std::vector<double> floor_user, floor_system;
  for (const Run& f : floors) {
    floor_user.push_back(f.user_ms);
    floor_system.push_back(f.system_ms);
  }
  const auto cpu = [](const std::vector<double>& user, const std::vector<double>& system) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f + %.0f", spread(user).median, spread(system).median);
    return std::string(text);
  };
  table += "| floor: walk and read, " + size + " (" + std::to_string(floors.size()) + " runs) | " +
           shown(spread(floor_ms), "%.0f") + " | 1 | " + cpu(floor_user, floor_system) + " | 1 | " +
           shown(spread(floor_mib), "%.1f") + " | |\n";
  for (const Row& row : rows) {
    std::vector<double> ms, ratio, cpu_ratio, mib, user, system;
    for (std::size_t r = 0; r < row.runs.size(); ++r) {
      ms.push_back(row.runs[r].ms);
      if (r < row.floors.size()) {
        const Run& beside = row.floors[r];
        ratio.push_back(row.runs[r].ms / beside.ms);
        cpu_ratio.push_back((row.runs[r].user_ms + row.runs[r].system_ms) /
                            (beside.user_ms + beside.system_ms));
      }
      mib.push_back(row.runs[r].peak_mib);
      user.push_back(row.runs[r].user_ms);
      system.push_back(row.runs[r].system_ms);
    }
    const Spread t = spread(ms), m = spread(mib);
    const Spread x = ratio.empty() ? Spread{} : spread(ratio);
    std::string target;
    if (row.ratio_target > 0) {
      char text[96];
      const bool met = x.median <= row.ratio_target && m.max <= 64;
      std::snprintf(text, sizeof text, "≤ %.1f ×, ≤ 64 MiB — %s", row.ratio_target,
                    met ? "met" : "**missed**");
      target = text;
    }
    table += "| " + row.what + " | " + shown(t, "%.0f") + " | " +
             (row.ratio_target > 0 ? shown(x, "%.2f") : std::string("—")) + " | " +
             cpu(user, system) + " | " +
             (row.ratio_target > 0 ? shown(spread(cpu_ratio), "%.2f") : std::string("—")) + " | " +
             shown(m, "%.1f") + " | " + target + " |\n";
  }
  // A floor that spent much of its time off the processor waited: on the disk, when the tree
  // does not stay in memory from one run to the next (a district's may not), or for a busy
  // machine. The wall-time ratios then tell of that more than of the commands.
  const double floor_cpu = spread(floor_user).median + spread(floor_system).median;
  const double floor_wall = spread(floor_ms).median;
  if (floor_cpu < 0.8 * floor_wall) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "\nThe floor was on the processor for %.0f %% of its wall time only: the tree "
                  "did not stay in memory between runs, or the machine was busy. The CPU ratios "
                  "are the steadier figures here.\n",
                  100 * floor_cpu / floor_wall);
    table += text;
  }
  std::fputs(table.c_str(), stdout);
  std::ofstream(argv[3]) << table;
  fs::remove_all(top);
  return 0;
}
