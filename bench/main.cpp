// The benchmark: the school day replayed key by key through the built classbook on an 80 x 25
// pseudo-terminal, beside the floor program on the same terminal, and the cost of the views
// and of a grade save in a class of 10 000 students. Prints a table and writes it to a file.
//
//   classbook_bench CLASSBOOK BLANKDATA FLOOR KEYS OUT.md [--trace]
//
// It asserts nothing about speed: it measures, says which targets were met, and fails only
// when the day itself did not run as written (the program ended early or not with 0).
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "day_keys.hpp"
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
constexpr int kDayRuns = 3;
constexpr int kBigClass = 10000;
constexpr int kSteps = 20;
constexpr int kSaves = 10;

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
  fs::path classbook, blankdata, floor;
};

// Bytes of one stretch of the day: what was sent and the two references.
struct Bytes {
  std::size_t sent = 0, changed = 0, repaint = 0, keys = 0;
  unsigned long long cpu_ns = 0;
  void add(const Bytes& b) {
    sent += b.sent, changed += b.changed, repaint += b.repaint, keys += b.keys;
    cpu_ns += b.cpu_ns;
  }
};

struct DayResult {
  Bytes total;
  std::vector<std::pair<std::string, Bytes>> stretches;  // by checkpoint
  double cpu_seconds = 0;
  double first_frame_ms = 0;
  long peak_kib = 0;    // VmHWM sampled at every key wait
  long maxrss_kib = 0;  // wait4's ru_maxrss
  unsigned long unknown_sequences = 0;
  int exit_code = -1;
};

// One run of the day in a fresh school tree.
DayResult run_day(const Programs& programs, const Day& day, const fs::path& place, bool trace) {
  TempDir tree(place);
  prepare_school(tree.path(), programs.blankdata);
  DayResult result;
  VtModel vt(kColumns, kModelRows);
  PtyChild child({programs.classbook.string()}, tree.path(), kColumns, kRows);
  child.on_output = [&vt](std::string_view bytes) { vt.feed(bytes); };

  Clock::time_point answered;
  if (!child.settle(answered)) throw std::runtime_error("classbook ended before its first frame");
  result.first_frame_ms = ms_between(child.started(), answered);
  VtModel shown(kColumns, kModelRows);  // the terminal before the program started: blank

  std::size_t sent_before = 0;
  unsigned long long cpu_before = 0;
  Bytes stretch;
  std::size_t next_checkpoint = 0;
  // Adds the frame that just settled to the stretch.
  auto count_frame = [&]() {
    stretch.sent += child.bytes_out() - sent_before;
    sent_before = child.bytes_out();
    stretch.changed += VtModel::changed_bytes(shown, vt);
    stretch.repaint += vt.repaint_bytes(kColumns, kRows);
    if (const auto cpu = child.cpu_ns(); cpu != 0) {  // 0 once the program has ended
      stretch.cpu_ns += cpu - cpu_before;
      cpu_before = cpu;
    }
    shown = vt;
    result.peak_kib = std::max(result.peak_kib, child.peak_kib());
  };
  // Closes the stretches whose checkpoints come after `done` keys.
  auto close_stretches = [&](std::size_t done) {
    while (next_checkpoint < day.checkpoints.size() &&
           day.checkpoints[next_checkpoint].after_keys == done) {
      const auto& name = day.checkpoints[next_checkpoint].name;
      result.stretches.emplace_back(name, stretch);
      result.total.add(stretch);
      stretch = Bytes{};
      if (trace) {
        std::cout << "---- " << name << " (after " << done << " keys)\n";
        for (int y = 0; y < kRows; ++y) std::cout << "|" << vt.row_text(y) << "\n";
      }
      ++next_checkpoint;
    }
  };
  count_frame();
  close_stretches(0);
  for (std::size_t i = 0; i < day.keys.size(); ++i) {
    child.send(day.keys[i].bytes);
    const bool running = child.settle(answered);
    ++stretch.keys;
    count_frame();
    close_stretches(i + 1);
    if (!running && i + 1 < day.keys.size())
      throw std::runtime_error("classbook ended after key " + std::to_string(i + 1) + " of " +
                               std::to_string(day.keys.size()));
  }
  if (stretch.keys || stretch.sent) {
    result.stretches.emplace_back("(end)", stretch);
    result.total.add(stretch);
  }
  int status = 0;
  const rusage usage = child.finish(status);
  result.cpu_seconds = cpu_seconds(usage);
  result.maxrss_kib = usage.ru_maxrss;
  result.unknown_sequences = vt.unknown_sequences();
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

struct FloorResult {
  double cpu_seconds = 0;
  long maxrss_kib = 0;
};

// The floor program given the same keys on the same kind of terminal.
FloorResult run_floor(const Programs& programs, const Day& day) {
  TempDir dir(fs::temp_directory_path());
  PtyChild child({programs.floor.string()}, dir.path(), kColumns, kRows);
  Clock::time_point answered;
  child.settle(answered);
  for (const auto& key : day.keys) {
    child.send(key.bytes);
    child.settle(answered);
  }
  int status = 0;
  const rusage usage = child.finish(status);
  return {cpu_seconds(usage), usage.ru_maxrss};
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
  long peak_kib = 0;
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
    for (int i = 0; i < kSteps; ++i) result.step_ms.push_back(press(child, {kLeft}));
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
    for (int i = 0; i < kSaves; ++i) result.save_ms.push_back(press(child, {" "}));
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

}  // namespace
}  // namespace classbook::bench

int main(int argc, char** argv) {
  using namespace classbook::bench;
  if (argc < 6) {
    std::cerr << "usage: classbook_bench CLASSBOOK BLANKDATA FLOOR KEYS OUT.md [--trace]\n";
    return 2;
  }
  try {
    const Programs programs{fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3])};
    const Day day = read_day(argv[4]);
    const fs::path out_file = argv[5];
    const bool trace = argc > 6 && std::string(argv[6]) == "--trace";

    // The day runs where temporary files go (a disk, as a school's tree would be) and, when
    // the machine has one and that is not it already, on tmpfs too: there the file system
    // costs next to nothing and the figure is the program's own.
    std::vector<fs::path> places = {fs::temp_directory_path()};
    if (fs::is_directory("/dev/shm") && file_system_of("/dev/shm") == "tmpfs" &&
        file_system_of(places.front()) != "tmpfs")
      places.emplace_back("/dev/shm");

    struct PlaceResult {
      fs::path place;
      std::vector<DayResult> days;
      double cpu_key_us, floor_key_us;
    };
    std::vector<PlaceResult> results;
    std::vector<double> first_frames;
    long floor_maxrss = 0, peak = 0, maxrss = 0;
    const double keys = static_cast<double>(day.keys.size());
    for (const auto& place : places) {
      PlaceResult r{place, {}, 0, 0};
      std::vector<double> day_cpu, floor_cpu;
      for (int run = 0; run < kDayRuns; ++run) {
        r.days.push_back(run_day(programs, day, place, trace && run == 0 && results.empty()));
        const DayResult& d = r.days.back();
        if (d.exit_code != 0)
          throw std::runtime_error("the day ended with exit code " + std::to_string(d.exit_code));
        day_cpu.push_back(d.cpu_seconds);
        first_frames.push_back(d.first_frame_ms);
        peak = std::max(peak, d.peak_kib);
        maxrss = std::max(maxrss, d.maxrss_kib);
        // The floor right after, so that both see the machine in the same state.
        const FloorResult floor = run_floor(programs, day);
        floor_cpu.push_back(floor.cpu_seconds);
        floor_maxrss = std::max(floor_maxrss, floor.maxrss_kib);
      }
      r.cpu_key_us = median(day_cpu) / keys * 1e6;
      r.floor_key_us = median(floor_cpu) / keys * 1e6;
      results.push_back(std::move(r));
    }
    const DayResult& d = results.front().days.front();  // the bytes are the same in every run
    const ScaleResult scale = run_scale(programs, places.front());

    const double bytes_ratio =
        static_cast<double>(d.total.sent) / static_cast<double>(d.total.changed);
    const double step_median = median(scale.step_ms);
    const double step_max = *std::max_element(scale.step_ms.begin(), scale.step_ms.end());
    const std::string disk = file_system_of(places.front()) + ", " + places.front().string();

    std::ostringstream table;
    table << "| Figure | classbook | beside it | target | |\n"
          << "|---|---:|---:|---|---|\n"
          << "| bytes to the terminal over the day (" << day.keys.size() << " keys) | "
          << d.total.sent << " (" << fixed(d.total.sent / keys, 1) << " a key) | changed cells "
          << d.total.changed << " (" << fixed(d.total.changed / keys, 1) << " a key); full repaint "
          << d.total.repaint << " (" << fixed(d.total.repaint / keys, 0)
          << " a key) | ≤ 1.5 × changed cells | " << fixed(bytes_ratio, 2) << " × — "
          << verdict(bytes_ratio <= 1.5) << " |\n";
    for (const auto& r : results)
      table << "| CPU time a key, data tree on " << file_system_of(r.place) << " ("
            << r.place.string() << "; user + system over the day, median of " << kDayRuns
            << " runs) | " << fixed(r.cpu_key_us, 1) << " µs | floor program "
            << fixed(r.floor_key_us, 1) << " µs | ≤ 2 × floor | "
            << fixed(r.cpu_key_us / r.floor_key_us, 2) << " × — "
            << verdict(r.cpu_key_us <= 2 * r.floor_key_us) << " |\n";
    table << "| start to the first frame (median of " << first_frames.size() << ") | "
          << fixed(median(first_frames), 2) << " ms | | ≤ 5 ms | "
          << verdict(median(first_frames) <= 5) << " |\n"
          << "| peak memory over the day (VmHWM at the key waits) | " << fixed(peak / 1024.0, 2)
          << " MiB | ru_maxrss " << fixed(maxrss / 1024.0, 2) << " MiB; floor program "
          << fixed(floor_maxrss / 1024.0, 2) << " MiB | < 4 MiB | " << verdict(peak < 4096)
          << " |\n"
          << "| open the grades view in a class of " << kBigClass << " (" << disk << "; median of "
          << scale.open_ms.size() << ") | " << fixed(median(scale.open_ms), 2) << " ms | | | |\n"
          << "| step once with Left in a class of " << kBigClass << " (median / max of "
          << scale.step_ms.size() << ") | " << fixed(step_median, 2) << " / " << fixed(step_max, 2)
          << " ms | | ≤ 5 ms | " << verdict(step_max <= 5) << " |\n"
          << "| one grade save beside " << kBigClass << " sheets (" << disk << ", fsync; median of "
          << scale.save_ms.size() << ") | " << fixed(median(scale.save_ms), 2) << " ms | | | |\n"
          << "| peak memory with the class of " << kBigClass << " | "
          << fixed(scale.peak_kib / 1024.0, 2) << " MiB | | < 4 MiB | "
          << verdict(scale.peak_kib < 4096) << " |\n";

    std::ostringstream stretches;
    stretches << "| Up to checkpoint | keys | sent | changed cells | × | CPU µs a key |\n"
              << "|---|---:|---:|---:|---:|---:|\n";
    for (const auto& [name, b] : d.stretches)
      stretches << "| " << name << " | " << b.keys << " | " << b.sent << " | " << b.changed << " | "
                << (b.changed ? fixed(static_cast<double>(b.sent) / b.changed, 2) : "—") << " | "
                << (b.keys ? fixed(b.cpu_ns / 1e3 / b.keys, 1) : fixed(b.cpu_ns / 1e3, 0))
                << " |\n";

    std::ostringstream md;
    md << "# classbook benchmark\n\n"
       << "The school day of bench/school_day.keys replayed key by key through the built "
          "classbook on an 80 × 25 pseudo-terminal, each key sent once the program waits for "
          "the next; the floor program only reads a key and writes one byte back.\n\n"
       << table.str() << "\n";
    if (d.unknown_sequences)
      md << "The terminal model met " << d.unknown_sequences << " sequences it does not know.\n\n";
    md << "## The day by stretch (first run, data tree on " << file_system_of(places.front())
       << ")\n\nCPU of a stretch without keys is its total in µs (the start, the end).\n\n"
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
