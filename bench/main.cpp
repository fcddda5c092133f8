// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The benchmark: the school day replayed key by key through the built classbook on an 80 x 25
// pseudo-terminal, beside the floor program doing the same on the same terminal, a floor of
// the first frame, and the cost of the views and of a grade save in a class of 10 000
// students. Prints a table and writes it to a file. Every figure is given as the min, median
// and max of its rounds; a ratio is taken within each round, then spread the same way.
//
//   classbook_bench CLASSBOOK BLANKDATA FLOOR NCURSES KEYS OUT.md [--trace] [--rounds=N]
//                   [--bytes-out=FILE] [--floor-dynamic=FLOOR] [--rounds-out=FILE] [--no-pin]
//
// --rounds-out writes every round's own figures and ratios, a line each, tab-separated.
//
// It asserts nothing about speed: it measures, says which targets were met, and fails only
// when the day itself did not run as written (the program ended early or not with 0).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu_place.hpp"
#include "day_keys.hpp"
#include "file_watch.hpp"
#include "platform/cp866/cp866.hpp"
#include "pty_child.hpp"
#include "trees.hpp"
#include "vt_model.hpp"

namespace classbook::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 80, kRows = 25;
// One row more than the terminal in the model, so that the line feed the program sends when
// it leaves (to put the shell's prompt below the screen) scrolls nothing away.
constexpr int kModelRows = kRows + 1;
constexpr int kDayRuns = 5;
constexpr int kBigClass = 10000;
constexpr int kSteps = 20;
constexpr int kSaves = 10;
// Each navigation key of the day is followed, in the rounds that time the keys, by this many
// pairs of its opposite and itself, which bring the program back to the very screen it showed
// after the key: more samples of the day's own navigation keys, in the same mix.
constexpr int kNavigationRepeats = 5;
// Starts of each program to its first frame in a round, in turns.
constexpr int kStartTurns = 10;

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}
double cpu_seconds(const rusage& u) {
  return seconds_of(u.ru_utime) + seconds_of(u.ru_stime);
}
double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Programs {
  fs::path classbook, blankdata, floor, ncurses;
  // The same floor linked as classbook is (shared C library, position-independent, bound at
  // start): what linking so costs a start, beside the target's static floor. Empty if not built.
  fs::path floor_dynamic;
};

// The data tree's files as the floor needs to know them: which exist, how large, and which
// changed (saved or created) between two looks. Dot files (locks, temporaries) are left out.
struct FileState {
  std::uintmax_t size;
  long long mtime_ns;
  ino_t inode;
  bool operator==(const FileState&) const = default;
};
struct TreeState {
  std::map<std::string, FileState> files;
  std::set<std::string> dirs;
};

TreeState look_at_tree(const fs::path& root) {
  TreeState tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename().string().starts_with(".")) continue;
    if (entry.is_directory()) {
      tree.dirs.insert(fs::relative(entry.path(), root).string());
      continue;
    }
    if (!entry.is_regular_file()) continue;
    struct stat st {};
    if (stat(entry.path().c_str(), &st) != 0) continue;
    tree.files[fs::relative(entry.path(), root).string()] = {
        static_cast<std::uintmax_t>(st.st_size),
        st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_ino};
  }
  return tree;
}

// One save classbook made on a key: the file (by path) and its size after.
struct FileSave {
  std::string path;
  std::uintmax_t size;
  bool created;
};

// What one key wait cost and showed (the first is the start, before any key).
struct Step {
  std::string bytes;  // what the program wrote
  unsigned long long cpu_ns = 0;
  std::size_t bound = 0;               // the least bytes that show the change (VtModel)
  std::vector<std::string> made_dirs;  // directories it made, parents first
  std::vector<FileSave> saves;         // files it saved or created
  FileWatch::Seen seen;                // files and directories it read
  bool reads_files = false;            // it read more than the key
  bool navigation = false;             // an arrow key that touched no file
  bool esc = false;                    // a lone Esc
  std::uint64_t screen = 0;            // a digest of the screen after it
};

struct DayResult {
  std::vector<Step> steps;
  TreeState tree_before;
  std::string screens;  // every screen shown, for the ncurses replay
  double cpu_seconds = 0;
  long peak_kib = 0;          // VmHWM sampled at every key wait
  long peak_private_kib = 0;  // private memory, sampled at every key wait
  unsigned long unknown_sequences = 0;
  int exit_code = -1;
};

void append_screen(std::string& screens, const VtModel& vt) {
  auto put = [&screens](std::uint32_t v) { screens.append(reinterpret_cast<const char*>(&v), 4); };
  put(static_cast<std::uint32_t>(vt.cursor_x()));
  put(static_cast<std::uint32_t>(vt.cursor_y()));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      put(static_cast<std::uint32_t>(vt.cell(x, y).ch));
      put(vt.cell(x, y).style);
    }
}

// FNV-1a over the cursor and every cell: two runs' screens compare by it.
std::uint64_t digest_of(const VtModel& vt) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ULL;
  };
  mix(static_cast<std::uint32_t>(vt.cursor_x()));
  mix(static_cast<std::uint32_t>(vt.cursor_y()));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      mix(vt.cell(x, y).ch);
      mix(vt.cell(x, y).style);
    }
  return h;
}

bool is_arrow(const std::string& label) {
  return label == "Right" || label == "Left" || label == "Up" || label == "Down";
}

// One run of the day in a fresh school tree.
// The screens are kept only when `keep_screens` (they are large, and a large benchmark
// process makes every fork of the next program slower).
// The tree as it was before the day is copied to `floor_tree`, for the floor to work in.
DayResult run_day(const Programs& programs, const Day& day, const fs::path& place,
                  const fs::path& floor_tree, bool trace, bool keep_screens) {
  TempDir tree(place);
  prepare_school(tree.path(), programs.blankdata);
  fs::copy(tree.path(), floor_tree, fs::copy_options::recursive);
  DayResult result;
  result.tree_before = look_at_tree(tree.path());
  TreeState files = result.tree_before;
  FileWatch watch(tree.path());
  VtModel vt(kColumns, kModelRows);
  PtyChild child({programs.classbook.string()}, tree.path(), kColumns, kRows);
  std::string output;
  child.on_output = [&vt, &output](std::string_view bytes) {
    vt.feed(bytes);
    output += bytes;
  };

  Clock::time_point answered;
  if (!child.settle(answered)) throw std::runtime_error("classbook ended before its first frame");
  VtModel shown(kColumns, kModelRows);  // the terminal before the program started: blank

  unsigned long long cpu_before = 0;
  PtyChild::Io io_before{};
  // Closes the step of the key wait that just settled.
  auto close_step = [&](const std::string* key, const std::string* label) {
    Step step;
    step.bytes = std::move(output);
    output.clear();
    step.bound = VtModel::least_bytes(shown, vt);
    if (const auto cpu = child.cpu_ns(); cpu != 0) {  // 0 once the program has ended
      step.cpu_ns = cpu - cpu_before;
      cpu_before = cpu;
      const PtyChild::Io io = child.io();
      step.reads_files = io.read - io_before.read > (key ? key->size() : 0);
      io_before = io;
    }
    // What classbook read is taken before the benchmark's own look at the tree, whose
    // listings are then dropped.
    step.seen = watch.take();
    const TreeState now = look_at_tree(tree.path());
    watch.take();
    for (const auto& dir : now.dirs)  // in order, so parents come first
      if (!files.dirs.count(dir)) step.made_dirs.push_back(dir);
    for (const auto& [path, state] : now.files) {
      const auto was = files.files.find(path);
      if (was == files.files.end() || !(was->second == state))
        step.saves.push_back({path, state.size, was == files.files.end()});
    }
    files = now;
    step.navigation = label && is_arrow(*label) && step.saves.empty() && !step.reads_files;
    step.esc = key && *key == "\x1b";
    shown = vt;
    step.screen = digest_of(vt);
    if (keep_screens) append_screen(result.screens, vt);
    result.peak_kib = std::max(result.peak_kib, child.peak_kib());
    result.peak_private_kib = std::max(result.peak_private_kib, child.private_kib());
    result.steps.push_back(std::move(step));
  };
  close_step(nullptr, nullptr);
  std::size_t next_checkpoint = 0;
  for (std::size_t i = 0; i < day.keys.size(); ++i) {
    child.send(day.keys[i].bytes);
    const bool running = child.settle(answered);
    close_step(&day.keys[i].bytes, &day.keys[i].label);
    while (trace && next_checkpoint < day.checkpoints.size() &&
           day.checkpoints[next_checkpoint].after_keys == i + 1) {
      std::cout << "---- " << day.checkpoints[next_checkpoint++].name << " (after " << i + 1
                << " keys)\n";
      for (int y = 0; y < kRows; ++y) std::cout << "|" << vt.row_text(y) << "\n";
    }
    if (!running && i + 1 < day.keys.size())
      throw std::runtime_error("classbook ended after key " + std::to_string(i + 1) + " of " +
                               std::to_string(day.keys.size()));
  }
  int status = 0;
  const rusage usage = child.finish(status);
  result.cpu_seconds = cpu_seconds(usage);
  result.unknown_sequences = vt.unknown_sequences();
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The day with every navigation key of `done` (a run of `day`) followed by `repeats` pairs of
// its opposite and itself. `original_steps` gets, for each step of the day, its step in the
// day so made (the start is step 0 in both).
struct RepeatedDay {
  Day day;
  std::vector<std::size_t> original_steps;
  std::vector<bool> repeat;  // by step: a key added to the day
};

RepeatedDay with_repeats(const Day& day, const DayResult& done, int repeats) {
  static const std::map<std::string, DayKey> opposite = {
      {"Right", {"\x1b[D", "Left"}},
      {"Left", {"\x1b[C", "Right"}},
      {"Up", {"\x1b[B", "Down"}},
      {"Down", {"\x1b[A", "Up"}},
  };
  RepeatedDay out;
  out.original_steps.push_back(0);
  out.repeat.push_back(false);
  for (std::size_t i = 0; i < day.keys.size(); ++i) {
    out.day.keys.push_back(day.keys[i]);
    out.original_steps.push_back(out.day.keys.size());
    out.repeat.push_back(false);
    if (i + 1 >= done.steps.size() || !done.steps[i + 1].navigation) continue;
    for (int r = 0; r < repeats; ++r) {
      out.day.keys.push_back(opposite.at(day.keys[i].label));
      out.day.keys.push_back(day.keys[i]);
      out.repeat.insert(out.repeat.end(), {true, true});
    }
  }
  return out;
}

// A run of the repeated day must have shown every screen the day shows, at the day's own
// steps, and done nothing but navigate on the keys added: else it would time another day.
void check_repeated_run(const DayResult& day_run, const RepeatedDay& repeated,
                        const DayResult& run) {
  if (run.steps.size() != repeated.repeat.size())
    throw std::runtime_error("the day with repeated navigation keys ended early");
  for (std::size_t j = 0; j < day_run.steps.size(); ++j)
    if (run.steps[repeated.original_steps[j]].screen != day_run.steps[j].screen)
      throw std::runtime_error("the repeated navigation keys changed the screen of step " +
                               std::to_string(j));
  for (std::size_t i = 0; i < run.steps.size(); ++i)
    if (repeated.repeat[i] && !run.steps[i].navigation)
      throw std::runtime_error("a repeated navigation key touched the tree at step " +
                               std::to_string(i));
}

struct FloorResult {
  std::vector<unsigned long long> cpu_ns;  // by step
  double cpu_seconds = 0;
  long peak_kib = 0, peak_private_kib = 0;
  // classbook's own CPU by step and over the day, in the run beside the floor's, and its
  // memory, sampled at its key waits as the floor's is
  std::vector<unsigned long long> classbook_cpu_ns;
  double classbook_cpu_seconds = 0;
  long classbook_peak_kib = 0, classbook_peak_private_kib = 0;
};

// The floor's script: for each key the bytes classbook wrote, the directories it made, the
// files it saved and the files and directories it read.
fs::path write_floor_script(const DayResult& done, const fs::path& floor_tree) {
  std::ostringstream script;
  for (const Step& step : done.steps) {
    script << "K " << step.esc << ' ' << step.bytes.size() << '\n' << step.bytes;
    std::set<std::string> saved;
    for (const std::string& dir : step.made_dirs) script << "D " << dir << '\n';
    for (const FileSave& s : step.saves) {
      script << "S " << s.size << ' ' << s.created << ' ' << s.path << '\n';
      saved.insert(s.path);
    }
    // A save reads its file already; what else the key read is read too.
    for (const std::string& path : step.seen.read)
      if (!saved.count(path)) script << "R " << path << '\n';
    for (const std::string& path : step.seen.probed)
      if (!saved.count(path)) script << "P " << path << '\n';
    for (const std::string& path : step.seen.listed) script << "L " << path << '\n';
  }
  const fs::path script_file =
      floor_tree.parent_path() / (floor_tree.filename().string() + ".script");
  std::ofstream(script_file, std::ios::binary) << script.str();
  return script_file;
}

// The floor program doing what classbook did on this day, at the least, on the same kind
// of terminal and file system, in a copy of the tree classbook started in; and classbook
// doing its day again at the same time in a fresh school beside it, key for key: each key
// goes to both, one right after the other, so that both take every key on a machine in the
// same state (the caches, the load, the clock) and each waits while the other works. Runs
// of the two one after the other saw the machine change between them by more than the
// difference being measured.
FloorResult run_floor(const Programs& programs, const Day& day, const DayResult& done,
                      const fs::path& place, const fs::path& floor_tree, int cpu) {
  const fs::path script_file = write_floor_script(done, floor_tree);
  TempDir tree(place);
  prepare_school(tree.path(), programs.blankdata);

  FloorResult result;
  // The two start one after the other, so that neither start shares the processor with the
  // other's.
  Clock::time_point answered;
  unsigned long long before = 0, classbook_before = 0;
  PtyChild beside({programs.classbook.string()}, tree.path(), kColumns, kRows, cpu);
  auto take_classbook = [&] {
    const auto cpu_now = beside.cpu_ns();
    result.classbook_cpu_ns.push_back(cpu_now ? cpu_now - classbook_before : 0);
    if (cpu_now) classbook_before = cpu_now;
    result.classbook_peak_kib = std::max(result.classbook_peak_kib, beside.peak_kib());
    result.classbook_peak_private_kib =
        std::max(result.classbook_peak_private_kib, beside.private_kib());
  };
  if (!beside.settle(answered)) throw std::runtime_error("classbook ended beside the floor");
  take_classbook();
  PtyChild child({programs.floor.string(), script_file.string(), floor_tree.string()}, floor_tree,
                 kColumns, kRows, cpu);
  auto take = [&] {
    const auto cpu_now = child.cpu_ns();
    result.cpu_ns.push_back(cpu_now ? cpu_now - before : 0);
    if (cpu_now) before = cpu_now;
    result.peak_kib = std::max(result.peak_kib, child.peak_kib());
    result.peak_private_kib = std::max(result.peak_private_kib, child.private_kib());
  };
  child.settle(answered);
  take();
  auto classbook_key = [&](const std::string& bytes) {
    beside.send(bytes);
    beside.settle(answered);
    take_classbook();
  };
  auto floor_key = [&](const std::string& bytes) {
    child.send(bytes);
    child.settle(answered);
    take();
  };
  // The order turns every other key (classbook, floor; floor, classbook; ...), so that each
  // takes half its keys right after its own last key and half right after the other's.
  for (std::size_t i = 0; i < day.keys.size(); ++i) {
    if (i % 2 == 0) {
      classbook_key(day.keys[i].bytes);
      floor_key(day.keys[i].bytes);
    } else {
      floor_key(day.keys[i].bytes);
      classbook_key(day.keys[i].bytes);
    }
  }
  int status = 0;
  const rusage classbook_usage = beside.finish(status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("classbook failed beside the floor");
  result.classbook_cpu_seconds = cpu_seconds(classbook_usage);
  const rusage usage = child.finish(status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the floor program failed");
  // Reading its script is the floor's only work a program has no counterpart for; its start
  // (exec, loading) is counted as classbook's is.
  long long setup_ns = 0;
  std::ifstream(script_file.string() + ".setup") >> setup_ns;
  result.cpu_seconds = cpu_seconds(usage) - static_cast<double>(setup_ns) / 1e9;
  if (!result.cpu_ns.empty() && result.cpu_ns.front() > static_cast<unsigned long long>(setup_ns))
    result.cpu_ns.front() -= static_cast<unsigned long long>(setup_ns);
  return result;
}

// One start to the first frame: the time from the start to the frame, the CPU it took (its
// exec counted), its memory then and its page faults from the exec (the kernel's count).
struct FirstFrame {
  double ms = 0, cpu_us = 0;
  double peak_kib = 0, private_kib = 0, faults = 0;
  FirstFrame& operator+=(const FirstFrame& o) {
    ms += o.ms, cpu_us += o.cpu_us, peak_kib += o.peak_kib, private_kib += o.private_kib,
        faults += o.faults;
    return *this;
  }
  FirstFrame operator/(double n) const {
    return {ms / n, cpu_us / n, peak_kib / n, private_kib / n, faults / n};
  }
};

// Starts a program on a terminal of its own, waits for its first frame and ends it: the floor
// with a key, classbook by closing the terminal (a hang-up, which it answers by putting the
// terminal back and ending).
FirstFrame start_once(const std::vector<std::string>& argv, const fs::path& place, bool floor,
                      int cpu) {
  PtyChild child(argv, place, kColumns, kRows, cpu);
  Clock::time_point answered;
  if (!child.settle(answered)) throw std::runtime_error(argv.front() + " ended before its frame");
  FirstFrame result{ms_between(child.started(), answered),
                    static_cast<double>(child.cpu_ns()) / 1e3, double(child.peak_kib()),
                    double(child.private_kib()), double(child.minor_faults())};
  if (floor) child.send(" ");
  int status = 0;
  child.finish(status);
  return result;
}

// The first frame of classbook, of the static floor writing the very same frame (given as its
// argument, so that it reads nothing) and of that floor linked as classbook is, started in
// turns: classbook, static, dynamic, then the other way round, and so on, so that each
// program starts as often right after each of the others. One turn of all three first is
// not counted: it brings their files into the page cache alike. The three of a turn start on
// one processor, the one idle the most as the turn begins (a start is timed by the clock, so
// it must not wait for a processor that became busy since the round began), with the
// benchmark kept off it. The figures of a round are the means of its turns.
struct FirstFrames {
  FirstFrame classbook, floor, dynamic;
};

FirstFrames run_first_frames(const Programs& programs, const std::string& frame,
                             const fs::path& place, int turns, bool pin) {
  if (frame.find('\0') != std::string::npos)
    throw std::runtime_error("the first frame holds a NUL byte");
  TempDir school(place);
  prepare_school(school.path(), programs.blankdata);
  const std::vector<std::string> ours = {programs.classbook.string()};
  const std::vector<std::string> floor = {programs.floor.string(), "--first-frame", frame};
  const std::vector<std::string> dynamic = {programs.floor_dynamic.string(), "--first-frame",
                                            frame};
  const bool with_dynamic = !programs.floor_dynamic.empty();
  FirstFrames sum;
  for (int turn = -1; turn < turns; ++turn) {
    const int cpu = pin ? quietest_cpu(50) : -1;
    const KeepOff away(cpu);
    FirstFrame a, b, c;
    if (turn % 2 == 0 || turn < 0) {
      a = start_once(ours, school.path(), false, cpu);
      b = start_once(floor, school.path(), true, cpu);
      if (with_dynamic) c = start_once(dynamic, school.path(), true, cpu);
    } else {
      if (with_dynamic) c = start_once(dynamic, school.path(), true, cpu);
      b = start_once(floor, school.path(), true, cpu);
      a = start_once(ours, school.path(), false, cpu);
    }
    if (turn < 0) continue;
    sum.classbook += a;
    sum.floor += b;
    sum.dynamic += c;
  }
  const double n = static_cast<double>(std::max(turns, 1));
  return {sum.classbook / n, sum.floor / n, sum.dynamic / n};
}

// ncurses drawing the screens classbook showed, given the same keys: its bytes by step.
std::vector<std::size_t> run_ncurses(const Programs& programs, const Day& day,
                                     const DayResult& done) {
  TempDir dir(fs::temp_directory_path());
  const fs::path screens = dir.path() / "screens";
  std::ofstream(screens, std::ios::binary) << done.screens;
  PtyChild child({"/usr/bin/env", "TERM=xterm-256color", "LC_ALL=C.UTF-8",
                  programs.ncurses.string(), screens.string()},
                 dir.path(), kColumns, kRows);
  std::vector<std::size_t> bytes;
  std::size_t before = 0;
  Clock::time_point answered;
  auto take = [&] {
    bytes.push_back(child.bytes_out() - before);
    before = child.bytes_out();
  };
  child.settle(answered);
  take();
  for (std::size_t i = 0; i + 1 < done.steps.size() && i < day.keys.size(); ++i) {
    child.send(day.keys[i].bytes);
    child.settle(answered);
    take();
  }
  int status = 0;
  child.finish(status);
  return bytes;
}

// Keys as the benchmark writes them for the scale runs.
std::vector<std::string> typed(const std::string& utf8) {
  std::vector<std::string> keys;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const std::size_t n = std::max<std::size_t>(1, classbook::cp866::decode_utf8(rest).length);
    keys.emplace_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  return keys;
}

struct ScaleResult {
  std::vector<double> open_ms, step_ms, save_ms;
  long peak_kib = 0, peak_private_kib = 0;
};

// Sends keys, each answered before the next; returns the time the last one took.
double press(PtyChild& child, const std::vector<std::string>& keys) {
  double ms = 0;
  Clock::time_point answered;
  for (const auto& key : keys) {
    const auto sent = Clock::now();
    child.send(key);
    if (!child.settle(answered)) throw std::runtime_error("classbook ended in the scale run");
    ms = ms_between(sent, answered);
  }
  return ms;
}

void append(std::vector<std::string>& keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
}

ScaleResult run_scale(const Programs& programs, const fs::path& place) {
  TempDir tree(place);
  prepare_big_class(tree.path(), kBigClass);
  ScaleResult result;
  const std::string kRight = "\x1b[C", kLeft = "\x1b[D", kDown = "\x1b[B", kEsc = "\x1b";
  const std::string asked = big_class_student(kBigClass / 2);
  for (int run = 0; run < 3; ++run) {
    // "(О)ткрыть ", "Ученика", the class, "Оценки", the subject, the student: the Enter after
    // the student's name opens the grades view; then steps with Left.
    PtyChild child({programs.classbook.string()}, tree.path(), kColumns, kRows);
    Clock::time_point answered;
    child.settle(answered);
    std::vector<std::string> keys = {kLeft, " ", kDown, " "};
    append(keys, typed("9В"));
    append(keys, {"\r", kEsc, " "});
    append(keys, typed("физика"));
    append(keys, {"\r", kEsc});
    append(keys, typed(asked));
    press(child, keys);
    result.open_ms.push_back(press(child, {"\r"}));
    result.peak_private_kib = std::max(result.peak_private_kib, child.private_kib());
    for (int i = 0; i < kSteps; ++i) {
      result.step_ms.push_back(press(child, {kLeft}));
      result.peak_private_kib = std::max(result.peak_private_kib, child.private_kib());
    }
    result.peak_kib = std::max(result.peak_kib, child.peak_kib());
    int status = 0;
    child.finish(status);
  }
  {
    // "(П)равка ", the form filled in for the asked student, Down to "Сохранить изменения";
    // then every Space there saves once more.
    PtyChild child({programs.classbook.string()}, tree.path(), kColumns, kRows);
    Clock::time_point answered;
    child.settle(answered);
    std::vector<std::string> keys = {kRight, kRight, " ", " ", " "};
    for (const auto& field : {std::string("9В"), asked, std::string("физика"), std::string("5")}) {
      append(keys, typed(field));
      keys.push_back("\r");
    }
    keys.push_back(kDown);
    press(child, keys);
    for (int i = 0; i < kSaves; ++i) {
      result.save_ms.push_back(press(child, {" "}));
      result.peak_private_kib = std::max(result.peak_private_kib, child.private_kib());
    }
    result.peak_kib = std::max(result.peak_kib, child.peak_kib());
    int status = 0;
    child.finish(status);
  }
  return result;
}

std::string fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string verdict(bool met) {
  return met ? "met" : "**missed**";
}

// The per-key CPU of the steps `chosen` picks, in µs a key, for classbook and for the floor.
struct KeyCost {
  double classbook_us = 0, floor_us = 0;
  std::size_t keys = 0;
  double ratio() const { return floor_us > 0 ? classbook_us / floor_us : 0; }
};

template <typename Pick>
KeyCost key_cost(const DayResult& day, const FloorResult& floor, Pick chosen) {
  KeyCost cost;
  unsigned long long ours = 0, theirs = 0;
  for (std::size_t i = 1;
       i < day.steps.size() && i < floor.cpu_ns.size() && i < floor.classbook_cpu_ns.size(); ++i) {
    if (!chosen(i, day.steps[i])) continue;
    ours += floor.classbook_cpu_ns[i];
    theirs += floor.cpu_ns[i];
    ++cost.keys;
  }
  if (cost.keys) {
    cost.classbook_us = static_cast<double>(ours) / 1e3 / static_cast<double>(cost.keys);
    cost.floor_us = static_cast<double>(theirs) / 1e3 / static_cast<double>(cost.keys);
  }
  return cost;
}

// One round: the floor doing the script's work with classbook doing the same keys beside it,
// key for key, both on one processor; then the starts to the first frame. The ratios are
// taken within the round.
struct Round {
  FloorResult floor;
  FirstFrame first_frame, first_frame_floor;
  FirstFrame first_frame_dynamic;  // the static floor linked dynamically (when built)
  KeyCost navigation, saves;
  KeyCost navigation_own;  // the day's own navigation keys alone, without their repeats
  // The CPU over the day's own keys, start and end included, a key; the repeats taken off.
  double day_classbook_us = 0, day_floor_us = 0, day_ratio = 0;
};

// The min, median and max of one figure over the rounds.
struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spread(const std::vector<double>& values) {
  if (values.empty()) return {};
  return {*std::min_element(values.begin(), values.end()), median(values),
          *std::max_element(values.begin(), values.end())};
}

template <typename Figure>
Spread spread_of(const std::vector<Round>& rounds, Figure figure) {
  std::vector<double> values;
  for (const Round& r : rounds) values.push_back(figure(r));
  return spread(values);
}

// "min / median / max", or one number when the rounds agree.
std::string shown(const Spread& s, int decimals, const std::string& unit = "") {
  const std::string u = unit.empty() ? "" : " " + unit;
  if (fixed(s.min, decimals) == fixed(s.max, decimals)) return fixed(s.median, decimals) + u;
  return fixed(s.min, decimals) + " / " + fixed(s.median, decimals) + " / " +
         fixed(s.max, decimals) + u;
}

// A ratio against its target, judged by its median.
std::string judged(const Spread& ratio, double target) {
  return shown(ratio, 2) + " × — " + verdict(ratio.median <= target);
}

}  // namespace
}  // namespace classbook::bench

int main(int argc, char** argv) {
  using namespace classbook::bench;
  if (argc < 7) {
    std::cerr << "usage: classbook_bench CLASSBOOK BLANKDATA FLOOR NCURSES KEYS OUT.md "
                 "[--trace] [--rounds=N] [--bytes-out=FILE] [--floor-dynamic=FLOOR] "
                 "[--rounds-out=FILE] [--no-pin]\n";
    return 2;
  }
  try {
    Programs programs{fs::absolute(argv[1]),
                      fs::absolute(argv[2]),
                      fs::absolute(argv[3]),
                      fs::absolute(argv[4]),
                      {}};
    const Day day = read_day(argv[5]);
    const fs::path out_file = argv[6];
    bool trace = false;
    std::string bytes_file;    // where the first day's bytes go, key by key, when asked
    std::ofstream rounds_out;  // every round's figures, a line each, when asked
    bool pin = true;           // the timed runs bound to one processor a round
    int day_runs = kDayRuns;
    for (int i = 7; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--trace") trace = true;
      if (option == "--no-pin") pin = false;
      if (option.starts_with("--rounds=")) day_runs = std::max(1, std::stoi(option.substr(9)));
      if (option.starts_with("--bytes-out=")) bytes_file = option.substr(12);
      if (option.starts_with("--rounds-out=")) {
        rounds_out.open(option.substr(13));
        rounds_out << "place\tround\tcpu\tnavigation us\tfloor us\tratio\tratio of the day's own "
                      "keys\tsave us\tfloor us\tratio\tday ratio\tfirst frame ms\tfloor ms\t"
                      "ratio\tCPU ratio\n";
      }
      if (option.starts_with("--floor-dynamic="))
        programs.floor_dynamic = fs::absolute(option.substr(16));
    }

    // The day runs where temporary files go (a disk, as a school's tree would be) and, when
    // the machine has one and that is not it already, on tmpfs too: there the file system
    // costs next to nothing and the figure is the program's own.
    std::vector<fs::path> places = {fs::temp_directory_path()};
    if (fs::is_directory("/dev/shm") && file_system_of("/dev/shm") == "tmpfs" &&
        file_system_of(places.front()) != "tmpfs")
      places.emplace_back("/dev/shm");

    // The day once as written: its bytes, its screens for ncurses, and which of its keys
    // navigate.
    TempDir first_place(places.front());
    const DayResult d =
        run_day(programs, day, places.front(), first_place.path() / "tree", trace, true);
    if (d.exit_code != 0)
      throw std::runtime_error("the day ended with exit code " + std::to_string(d.exit_code));
    if (!bytes_file.empty()) {
      // Every key's bytes after a line that names the step: two builds compare with diff.
      // A navigation key is marked so, for counting its instructions (README). Written as
      // soon as the day has run once, so that a run under a profiler, which need go no
      // further, has them.
      std::ofstream bytes(bytes_file, std::ios::binary);
      for (std::size_t i = 0; i < d.steps.size(); ++i)
        bytes << "\n---- step " << i << " (" << d.steps[i].bytes.size() << " bytes)"
              << (d.steps[i].navigation ? " navigation" : "") << "\n"
              << d.steps[i].bytes;
    }
    const RepeatedDay repeated = with_repeats(day, d, kNavigationRepeats);
    const double keys = static_cast<double>(day.keys.size());

    // The day with its navigation keys repeated, once, to see what the floor must do key by
    // key: the same in every round and on every file system, as the day's work is.
    TempDir script_place(places.front());
    const DayResult script_day =
        run_day(programs, repeated.day, places.front(), script_place.path() / "tree", false, false);
    if (script_day.exit_code != 0)
      throw std::runtime_error("the day ended with exit code " +
                               std::to_string(script_day.exit_code));
    check_repeated_run(d, repeated, script_day);

    std::vector<std::vector<Round>> by_place;
    for (const auto& place : places) {
      std::vector<Round> rounds;
      for (int run = 0; run < day_runs; ++run) {
        Round r;
        TempDir floor_place(place);
        const fs::path floor_tree = floor_place.path() / "tree";
        prepare_school(floor_tree, programs.blankdata);
        // The keys of the round on one processor, the quietest when the round begins.
        const int cpu = pin ? quietest_cpu() : -1;
        {
          const KeepOff away(cpu);
          r.floor = run_floor(programs, repeated.day, script_day, place, floor_tree, cpu);
        }
        const FirstFrames starts =
            run_first_frames(programs, d.steps.front().bytes, place, kStartTurns, pin);
        r.first_frame = starts.classbook;
        r.first_frame_floor = starts.floor;
        r.first_frame_dynamic = starts.dynamic;
        r.navigation =
            key_cost(script_day, r.floor, [](std::size_t, const Step& s) { return s.navigation; });
        r.navigation_own = key_cost(script_day, r.floor, [&](std::size_t i, const Step& s) {
          return s.navigation && !repeated.repeat[i];
        });
        r.saves = key_cost(script_day, r.floor,
                           [](std::size_t, const Step& s) { return !s.saves.empty(); });
        unsigned long long repeats_ours = 0, repeats_floor = 0;
        for (std::size_t i = 0; i < repeated.repeat.size(); ++i) {
          if (!repeated.repeat[i]) continue;
          if (i < r.floor.classbook_cpu_ns.size()) repeats_ours += r.floor.classbook_cpu_ns[i];
          if (i < r.floor.cpu_ns.size()) repeats_floor += r.floor.cpu_ns[i];
        }
        r.day_classbook_us =
            (r.floor.classbook_cpu_seconds * 1e9 - static_cast<double>(repeats_ours)) / 1e3 / keys;
        r.day_floor_us =
            (r.floor.cpu_seconds * 1e9 - static_cast<double>(repeats_floor)) / 1e3 / keys;
        r.day_ratio = r.day_classbook_us / r.day_floor_us;
        if (rounds_out.is_open())
          rounds_out << file_system_of(place) << '\t' << run + 1 << '\t' << cpu << '\t'
                     << r.navigation.classbook_us << '\t' << r.navigation.floor_us << '\t'
                     << r.navigation.ratio() << '\t' << r.navigation_own.ratio() << '\t'
                     << r.saves.classbook_us << '\t' << r.saves.floor_us << '\t' << r.saves.ratio()
                     << '\t' << r.day_ratio << '\t' << r.first_frame.ms << '\t'
                     << r.first_frame_floor.ms << '\t' << r.first_frame.ms / r.first_frame_floor.ms
                     << '\t' << r.first_frame.cpu_us / r.first_frame_floor.cpu_us << '\n'
                     << std::flush;
        rounds.push_back(std::move(r));
      }
      by_place.push_back(std::move(rounds));
    }
    const std::vector<std::size_t> ncurses = run_ncurses(programs, day, d);
    const ScaleResult scale = run_scale(programs, places.front());

    std::size_t sent = 0, bound = 0, curses = 0;
    for (std::size_t i = 0; i < d.steps.size(); ++i) {
      sent += d.steps[i].bytes.size();
      bound += d.steps[i].bound;
      if (i < ncurses.size()) curses += ncurses[i];
    }
    const double to_curses = static_cast<double>(sent) / static_cast<double>(curses);
    const double to_bound = static_cast<double>(sent) / static_cast<double>(bound);
    const std::string disk = file_system_of(places.front()) + ", " + places.front().string();
    std::vector<Round> all;
    for (const auto& rs : by_place) all.insert(all.end(), rs.begin(), rs.end());

    std::ostringstream table;
    table << "| Figure (min / median / max of " << day_runs << " rounds a place) | classbook "
          << "| beside it | target | ratio (within a round) |\n"
          << "|---|---:|---:|---|---|\n"
          << "| bytes to the terminal over the day (" << day.keys.size() << " keys) | " << sent
          << " (" << fixed(sent / keys, 1) << " a key) | ncurses, same screens: " << curses
          << "; least bytes (every changed character once, one erasure a frame where blanks "
             "change; no moves, no colours): "
          << bound << " | ≤ 1.0 × ncurses | " << fixed(to_curses, 2) << " × ncurses — "
          << verdict(to_curses <= 1.0) << "; " << fixed(to_bound, 2) << " × least |\n";
    std::size_t files_saved = 0;
    for (const Step& step : d.steps) files_saved += step.saves.size();
    for (std::size_t p = 0; p < places.size(); ++p) {
      const auto& rs = by_place[p];
      const std::string where = file_system_of(places[p]) + ", " + places[p].string();
      table << "| CPU a navigation key (" << rs.front().navigation.keys << " arrow keys; " << where
            << ") | "
            << shown(spread_of(rs, [](const Round& r) { return r.navigation.classbook_us; }), 1,
                     "µs")
            << " | floor "
            << shown(spread_of(rs, [](const Round& r) { return r.navigation.floor_us; }), 1, "µs")
            << " | ≤ 1.3 × floor | "
            << judged(spread_of(rs, [](const Round& r) { return r.navigation.ratio(); }), 1.3)
            << " |\n"
            << "| CPU a save (" << rs.front().saves.keys << " keys that save " << files_saved
            << " files; " << where << ") | "
            << shown(spread_of(rs, [](const Round& r) { return r.saves.classbook_us; }), 1, "µs")
            << " | floor with the same promises "
            << shown(spread_of(rs, [](const Round& r) { return r.saves.floor_us; }), 1, "µs")
            << " | ≤ 1.3 × floor | "
            << judged(spread_of(rs, [](const Round& r) { return r.saves.ratio(); }), 1.3) << " |\n"
            << "| CPU over the whole day, start and end included (" << where << "), a key | "
            << shown(spread_of(rs, [](const Round& r) { return r.day_classbook_us; }), 1, "µs")
            << " | floor "
            << shown(spread_of(rs, [](const Round& r) { return r.day_floor_us; }), 1, "µs")
            << " | ≤ 1.3 × floor | "
            << judged(spread_of(rs, [](const Round& r) { return r.day_ratio; }), 1.3) << " |\n";
    }
    const auto first_frame = spread_of(all, [](const Round& r) { return r.first_frame.ms; });
    const auto first_floor = spread_of(all, [](const Round& r) { return r.first_frame_floor.ms; });
    const auto first_ratio =
        spread_of(all, [](const Round& r) { return r.first_frame.ms / r.first_frame_floor.ms; });
    const auto start_cpu = spread_of(all, [](const Round& r) { return r.first_frame.cpu_us; });
    const auto start_cpu_floor =
        spread_of(all, [](const Round& r) { return r.first_frame_floor.cpu_us; });
    const auto start_cpu_ratio = spread_of(
        all, [](const Round& r) { return r.first_frame.cpu_us / r.first_frame_floor.cpu_us; });
    const auto private_day =
        spread_of(all, [](const Round& r) { return double(r.floor.classbook_peak_private_kib); });
    const auto rss_day =
        spread_of(all, [](const Round& r) { return r.floor.classbook_peak_kib / 1024.0; });
    const auto private_floor =
        spread_of(all, [](const Round& r) { return double(r.floor.peak_private_kib); });
    const auto rss_floor = spread_of(all, [](const Round& r) { return r.floor.peak_kib / 1024.0; });
    const auto private_ff =
        spread_of(all, [](const Round& r) { return double(r.first_frame_floor.private_kib); });
    table << "| start to the first frame (" << all.size() << " rounds of " << kStartTurns
          << " starts each, in turns) | " << shown(first_frame, 2, "ms")
          << " | a static program writing the same frame: " << shown(first_floor, 2, "ms")
          << " | ≤ 1.3 × floor | " << judged(first_ratio, 1.3) << " |\n"
          << "| CPU to the first frame (exec, start-up, the frame) | " << shown(start_cpu, 0, "µs")
          << " | the same static program " << shown(start_cpu_floor, 0, "µs")
          << " | ≤ 1.3 × floor | " << judged(start_cpu_ratio, 1.3) << " |\n";
    if (!programs.floor_dynamic.empty()) {
      const auto dynamic_ms =
          spread_of(all, [](const Round& r) { return r.first_frame_dynamic.ms; });
      const auto dynamic_cpu =
          spread_of(all, [](const Round& r) { return r.first_frame_dynamic.cpu_us; });
      const auto dynamic_ratio = spread_of(
          all, [](const Round& r) { return r.first_frame_dynamic.ms / r.first_frame_floor.ms; });
      const auto dynamic_cpu_ratio = spread_of(all, [](const Round& r) {
        return r.first_frame_dynamic.cpu_us / r.first_frame_floor.cpu_us;
      });
      const auto ours_to_dynamic = spread_of(
          all, [](const Round& r) { return r.first_frame.cpu_us / r.first_frame_dynamic.cpu_us; });
      table << "| the same floor linked as classbook is (shared C library, PIE, bound at start): "
               "start to the first frame; its CPU | "
            << shown(dynamic_ms, 2, "ms") << "; " << shown(dynamic_cpu, 0, "µs")
            << " | the static floor | | " << shown(dynamic_ratio, 2) << " ×; CPU "
            << shown(dynamic_cpu_ratio, 2) << " × (classbook's CPU " << shown(ours_to_dynamic, 2)
            << " × this one's) |\n";
    }
    // Counted by the kernel, so the same on a busy machine: where the start's time goes
    // that the instructions do not show.
    const auto faults = spread_of(all, [](const Round& r) { return double(r.first_frame.faults); });
    const auto faults_floor =
        spread_of(all, [](const Round& r) { return double(r.first_frame_floor.faults); });
    table << "| page faults from the exec to the first frame | " << shown(faults, 0)
          << " | the static floor " << shown(faults_floor, 0);
    if (!programs.floor_dynamic.empty())
      table << "; linked as classbook is "
            << shown(spread_of(all,
                               [](const Round& r) { return double(r.first_frame_dynamic.faults); }),
                     0);
    table << " | | |\n";
    table << "| peak private memory over the day (anonymous pages, at the key waits; " << all.size()
          << " rounds) | " << shown(private_day, 0, "KiB") << " | static floor program "
          << shown(private_floor, 0, "KiB") << " (first frame alone " << shown(private_ff, 0, "KiB")
          << ") | ≤ 256 KiB | " << verdict(private_day.median <= 256) << " |\n"
          << "| peak RSS over the day (VmHWM) | " << shown(rss_day, 2, "MiB") << " | floor "
          << shown(rss_floor, 2, "MiB") << " | | |\n"
          << "| open the grades view in a class of " << kBigClass << " (" << disk << "; "
          << scale.open_ms.size() << " opens) | " << shown(spread(scale.open_ms), 2, "ms")
          << " | | | |\n"
          << "| step once with Left in a class of " << kBigClass << " (" << scale.step_ms.size()
          << " steps) | " << shown(spread(scale.step_ms), 2, "ms") << " | | ≤ 1 ms | "
          << verdict(median(scale.step_ms) <= 1) << " |\n"
          << "| one grade save beside " << kBigClass << " sheets (" << disk << ", fsync; "
          << scale.save_ms.size() << " saves) | " << shown(spread(scale.save_ms), 2, "ms")
          << " | | | |\n"
          << "| peak private memory with the class of " << kBigClass << " | "
          << scale.peak_private_kib << " KiB | | ≤ 1 MiB | "
          << verdict(scale.peak_private_kib <= 1024) << " |\n"
          << "| peak RSS with the class of " << kBigClass << " (VmHWM) | "
          << fixed(scale.peak_kib / 1024.0, 2) << " MiB | | | |\n";

    // The day by stretch, from the first round on the first place.
    const Round& first = by_place.front().front();
    std::ostringstream stretches;
    stretches
        << "| Up to checkpoint | keys | sent | ncurses | least | CPU µs a key | floor µs a key |\n"
        << "|---|---:|---:|---:|---:|---:|---:|\n";
    std::size_t step = 0;
    auto stretch_up_to = [&](const std::string& name, std::size_t last_step) {
      std::size_t n = 0, b_sent = 0, b_curses = 0, b_bound = 0;
      unsigned long long cpu = 0, floor_cpu = 0;
      for (; step <= last_step && step < d.steps.size(); ++step, ++n) {
        b_sent += d.steps[step].bytes.size();
        b_bound += d.steps[step].bound;
        if (step < ncurses.size()) b_curses += ncurses[step];
        const std::size_t at = repeated.original_steps[step];
        if (at < first.floor.classbook_cpu_ns.size()) cpu += first.floor.classbook_cpu_ns[at];
        if (at < first.floor.cpu_ns.size()) floor_cpu += first.floor.cpu_ns[at];
      }
      const double per = n ? static_cast<double>(n) : 1;
      stretches << "| " << name << " | " << n << " | " << b_sent << " | " << b_curses << " | "
                << b_bound << " | " << fixed(cpu / 1e3 / per, 1) << " | "
                << fixed(floor_cpu / 1e3 / per, 1) << " |\n";
    };
    for (const auto& checkpoint : day.checkpoints)
      stretch_up_to(checkpoint.name, checkpoint.after_keys);
    if (step < d.steps.size()) stretch_up_to("(end)", d.steps.size() - 1);

    std::ostringstream md;
    md << "# classbook benchmark\n\n"
       << "The school day of bench/school_day.keys replayed key by key through the built "
          "classbook on an 80 × 25 pseudo-terminal, each key sent once the program waits for "
          "the next. ncurses draws the same screens from the same keys. The floor (bench/floor.c, "
          "static) starts as a terminal program with the same promises must, and for each key "
          "reads it with a blocking read, keeps the Esc timer, makes the directories classbook "
          "made, reads the files and lists the directories classbook read, makes each of its "
          "saves with the same promises (confined look-up, lock, a directory's left-over "
          "temporary files cleared at its first lock, temporary file with the old permission "
          "bits, fsync, rename, directory fsync, only regular files) and writes the "
          "bytes classbook wrote. CPU is the scheduler's account of the process; the CPU a key "
          "and over the day come from classbook and the floor run side by side, each key sent "
          "to both, classbook first on every other key, with each of the day's navigation keys "
          "followed by "
       << kNavigationRepeats
       << " pairs of its opposite and itself (the screen it left shown again; the day's own "
          "keys alone make the whole day's figure). The first frames come from "
       << kStartTurns
       << " starts of each program a round, in turns. The timed programs of a round are bound to "
          "the processor that was idle the most as it began, the benchmark kept off it. Each "
          "figure is the min / median / max of its rounds; ratios are taken within a round and "
          "judged by their median.\n\n"
       << table.str() << "\n";
    if (d.unknown_sequences)
      md << "The terminal model met " << d.unknown_sequences << " sequences it does not know.\n\n";
    md << "## The day by stretch (first round, data tree on " << file_system_of(places.front())
       << ")\n\nThe first stretch holds the start.\n\n"
       << stretches.str();
    std::ofstream(out_file) << md.str();
    std::cout << table.str() << "\n(written with the day by stretch to " << out_file.string()
              << ")\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "classbook_bench: " << error.what() << "\n";
    return 1;
  }
}
