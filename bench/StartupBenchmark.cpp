// Start-up: the time from exec until the first question is drawn in a pseudo-terminal (80 × 25,
// TERM=xterm-256color, read by the terminal emulator), against `dialog --inputbox` and `whiptail
// --inputbox` until their box is drawn. One marker for all three: the last output byte before
// the terminal has gone quiet for 150 ms, once the question's text is on the screen. Runs
// alternate, medians; goal 1.1× dialog's time. Beside it the CPU time to that point
// (/proc/PID/schedstat) and the shared libraries mapped while the question waits (/proc/PID/maps);
// then `leafturn --version` against a C++ hello-world built here by the program's compiler, both
// with their output into a pipe.
// Run: <build>/bench/bench_StartupBenchmark [runs [baseline-program]], next to the program
// (<build>/leafturn); runs are 21 by default. A baseline program (another build of leafturn) is
// timed to its first question beside the others. Needs Debian's dialog and whiptail.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/PtyHarness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using leafturn::testing::PtyHarness;
using leafturn::testing::PtyOptions;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kQuiet{150};
constexpr std::chrono::milliseconds kPatience{10000};
constexpr double kGoal = 1.1;
const std::string kFirstQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kBoxText = "Directory listing?";

// A program started in the pseudo-terminal and what shows that its first screen is there.
struct Contender {
  std::string name;
  PtyOptions options;
  int row;           // the row that must show `text` exactly; -1: `text` anywhere on the screen
  std::string text;  // its first screen's text
};

struct Drawn {
  double seconds;
  double cpuSeconds;
  int libraries;
};

void fail(const std::string& what, PtyHarness& harness) {
  std::fprintf(stderr, "bench_StartupBenchmark: %s\n%s\n", what.c_str(),
               harness.screen().screenText().c_str());
  std::exit(1);
}

bool shows(PtyHarness& harness, const Contender& contender) {
  if (contender.row < 0)
    return harness.screen().screenText().find(contender.text) != std::string::npos;
  return harness.row(contender.row) == contender.text;
}

// The shared objects the process has mapped (files named *.so or *.so.N), counted once each.
int mappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const std::string name = fs::path(path).filename().string();
    const std::size_t so = name.find(".so");
    if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) {
      libraries.insert(path);
    }
  }
  return static_cast<int>(libraries.size());
}

// The time the process has run on a processor so far (the scheduler's own count, in ns).
double cpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  return nanoseconds * 1e-9;
}

// From just before the fork to the last byte of the first screen: the screen shows its text and
// nothing more has come for kQuiet.
Drawn drawn(const Contender& contender) {
  const Clock::time_point start = Clock::now();
  PtyHarness harness(contender.options);
  std::size_t seen = 0;
  Clock::time_point last = start;
  bool there = false;
  const bool settled = harness.waitUntil(
      [&] {
        const Clock::time_point now = Clock::now();
        if (harness.output().size() != seen) {
          seen = harness.output().size();
          last = now;
        }
        there = there || shows(harness, contender);
        return there && now - last >= kQuiet;
      },
      kPatience);
  if (!settled) fail(contender.name + ": no first screen", harness);
  return {std::chrono::duration<double>(last - start).count(), cpuSeconds(harness.pid()),
          mappedLibraries(harness.pid())};
}

// Wall time of a run with its output into a pipe that is read to the end.
double runSeconds(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "bench_StartupBenchmark: cannot run %s\n", argv[0]);
    std::exit(1);
  }
  close(pipeEnds[1]);
  char buffer[4096];
  while (read(pipeEnds[0], buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(pipeEnds[0]);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_StartupBenchmark: %s failed\n", argv[0]);
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A hello-world in C++ built by the compiler of this build, in a folder removed at the end.
class HelloWorld {
 public:
  HelloWorld() {
    char pattern[] = "/tmp/lthelloXXXXXX";
    folder_ = mkdtemp(pattern);
    std::ofstream(folder_ / "hello.cpp") << "#include <iostream>\n"
                                            "int main() { std::cout << \"hello, world\\n\"; }\n";
    const std::string build = std::string(LEAFTURN_CXX) + " -O2 -o " + binary().string() + " " +
                              (folder_ / "hello.cpp").string();
    if (std::system(build.c_str()) != 0) {
      std::fprintf(stderr, "bench_StartupBenchmark: cannot build %s\n", build.c_str());
      std::exit(1);
    }
  }
  ~HelloWorld() { fs::remove_all(folder_); }
  HelloWorld(const HelloWorld&) = delete;
  HelloWorld& operator=(const HelloWorld&) = delete;

  fs::path binary() const { return folder_ / "hello"; }

 private:
  fs::path folder_;
};

std::vector<Contender> contenders(const std::string& program, const std::string& baseline) {
  const auto peer = [](const std::string& name, const std::string& binary) {
    Contender contender{name, {}, -1, kBoxText};
    contender.options.binary = binary;
    contender.options.arguments = {"--inputbox", kBoxText, "8", "50"};
    return contender;
  };
  const auto ours = [](const std::string& name, const std::string& binary) {
    Contender contender{name, {}, 8, kFirstQuestion};
    contender.options.binary = binary;
    return contender;
  };
  std::vector<Contender> all{ours("leafturn", program), peer("dialog", "/usr/bin/dialog"),
                             peer("whiptail", "/usr/bin/whiptail")};
  if (!baseline.empty()) all.push_back(ours("baseline", baseline));
  return all;
}

struct Timings {
  std::vector<double> wall;
  std::vector<double> cpu;
  int libraries = 0;
};

void report(const std::vector<Contender>& all, const std::vector<Timings>& timings, int runs) {
  std::printf(
      "exec to the first screen drawn in a pseudo-terminal, medians of %d alternating runs\n",
      runs);
  std::vector<double> wall;
  for (const Timings& timing : timings) wall.push_back(median(timing.wall));
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::printf("  %-9s %7.2f ms  %5.2f× dialog  CPU %5.2f ms  %3d shared libraries mapped\n",
                all[i].name.c_str(), wall[i] * 1e3, wall[i] / wall[1], median(timings[i].cpu) * 1e3,
                timings[i].libraries);
  }
  std::printf("  leafturn / whiptail %.2f×\n", wall[0] / wall[2]);
  if (all.size() > 3) std::printf("  leafturn / baseline %.3f×\n", wall[0] / wall[3]);
  const double ratio = wall[0] / wall[1];
  std::printf("  leafturn / dialog %.2f×  %s\n", ratio,
              ratio <= kGoal ? "goal 1.1 met" : "goal 1.1 MISSED");
}

// Each round runs every contender once, starting one further along each time.
void firstScreens(const std::vector<Contender>& all, int runs) {
  std::vector<Timings> timings(all.size());
  for (const Contender& contender : all) drawn(contender);  // each binary read once before timing
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::size_t which = (i + static_cast<std::size_t>(run)) % all.size();
      const Drawn result = drawn(all[which]);
      timings[which].wall.push_back(result.seconds);
      timings[which].cpu.push_back(result.cpuSeconds);
      timings[which].libraries = result.libraries;
    }
  }
  report(all, timings, runs);
}

void versionAgainstHello(const std::string& program, int runs) {
  const HelloWorld hello;
  const std::vector<std::string> version{program, "--version"};
  const std::vector<std::string> greeting{hello.binary().string()};
  runSeconds(version);
  runSeconds(greeting);
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      ours.push_back(runSeconds(version));
      theirs.push_back(runSeconds(greeting));
    } else {
      theirs.push_back(runSeconds(greeting));
      ours.push_back(runSeconds(version));
    }
  }
  std::printf("whole runs into a pipe, medians of %d alternating runs\n", runs);
  std::printf("  leafturn --version %7.2f ms\n", median(ours) * 1e3);
  std::printf("  C++ hello-world    %7.2f ms\n", median(theirs) * 1e3);
  std::printf("  ratio %.2f×\n", median(ours) / median(theirs));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string baseline = argc > 2 ? fs::absolute(argv[2]).string() : "";
  const std::string program =
      fs::weakly_canonical(fs::absolute(argv[0]).parent_path() / ".." / "leafturn").string();
  const std::vector<Contender> all = contenders(program, baseline);
  firstScreens(all, runs);
  versionAgainstHello(program, runs);
  return 0;
}
