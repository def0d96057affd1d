// Listing a directory of 100,000 files up to the file-name question below it, against `ls -l`
// of the same directory, both in the same pseudo-terminal read by the terminal emulator; runs
// alternate, medians of 7. The listing is timed from the typed directory to the question on the
// screen, `ls -l` from its start to its end. Then one session under `strace -f -c`: the system
// calls of the whole run, start and end included, per entry listed. Goals: time at most 0.5 of
// `ls -l`'s, 1.1 system calls per entry at most.
// Run: <build>/bench/bench_ListingBenchmark [runs], next to the program (<build>/leafturn).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/PtyHarness.h"

namespace {

namespace fs = std::filesystem;
using leafturn::testing::PtyHarness;
using leafturn::testing::PtyOptions;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;
constexpr std::chrono::milliseconds kPatience{60000};
const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kPathPrompt = "A:\\path - E:\\path......?";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";

// A working directory holding LIST/ with the files, removed at the end.
class ListFolder {
 public:
  ListFolder() {
    char pattern[] = "/tmp/ltXXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directory(list());
    char name[16];
    for (int i = 0; i < kEntries; ++i) {
      std::snprintf(name, sizeof name, "f%07d.txt", i);
      std::ofstream(list() / name) << "x";
    }
  }
  ~ListFolder() { fs::remove_all(root_); }
  ListFolder(const ListFolder&) = delete;
  ListFolder& operator=(const ListFolder&) = delete;

  const fs::path& root() const { return root_; }
  fs::path list() const { return root_ / "LIST"; }

 private:
  fs::path root_;
};

void fail(const std::string& what, PtyHarness& harness) {
  std::fprintf(stderr, "bench_ListingBenchmark: %s\n%s\n", what.c_str(),
               harness.screen().screenText().c_str());
  std::exit(1);
}

// One session of the program, or of strace running it: the listing of LIST\, timed from the
// typed directory to the file-name question; then Enter ends the program.
double listingSeconds(const PtyOptions& options) {
  PtyHarness harness(options);
  if (!harness.answerAt(8, kDirectoryQuestion, "y")) fail("no directory question", harness);
  if (!harness.waitForRow(8, kPathPrompt, kPatience)) fail("no path prompt", harness);
  const Clock::time_point start = Clock::now();
  harness.type("LIST\\\r");
  if (!harness.waitForText(kFileNamePrompt, kPatience)) fail("no file-name question", harness);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  harness.type("\r");
  if (!PtyHarness::exitedWith(harness.waitForExit(kPatience), 0)) fail("no orderly end", harness);
  return seconds;
}

double lsSeconds(const ListFolder& folder) {
  PtyOptions options;
  options.binary = "/bin/ls";
  options.arguments = {"-l", folder.list().string()};
  const Clock::time_point start = Clock::now();
  PtyHarness harness(options);
  if (!PtyHarness::exitedWith(harness.waitForExit(kPatience), 0)) fail("ls -l failed", harness);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The calls counted in the "total" row of strace -c's table.
long totalCalls(const fs::path& table) {
  std::ifstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (line.find("total") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string percent, seconds, perCall;
    long calls = 0;
    fields >> percent >> seconds >> perCall >> calls;
    return calls;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string program = (fs::absolute(argv[0]).parent_path() / ".." / "leafturn").string();
  ListFolder folder;
  PtyOptions options;
  options.binary = program;
  options.workingDirectory = folder.root().string();

  lsSeconds(folder);  // the directory read once before timing either
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      ours.push_back(listingSeconds(options));
      theirs.push_back(lsSeconds(folder));
    } else {
      theirs.push_back(lsSeconds(folder));
      ours.push_back(listingSeconds(options));
    }
  }
  const double listing = median(ours);
  const double ls = median(theirs);
  const double ratio = listing / ls;
  std::printf("%d entries, medians of %d alternating runs in one pseudo-terminal\n", kEntries,
              runs);
  std::printf("  listing to the file question %8.1f ms\n", listing * 1e3);
  std::printf("  ls -l                        %8.1f ms\n", ls * 1e3);
  std::printf("  ratio %.2f  %s\n", ratio, ratio <= 0.5 ? "goal 0.5 met" : "goal 0.5 MISSED");

  const fs::path table = folder.root() / "strace.txt";
  PtyOptions traced = options;
  traced.binary = "/usr/bin/strace";
  traced.arguments = {"-f", "-c", "-o", table.string(), program};
  listingSeconds(traced);
  const long calls = totalCalls(table);
  const double perEntry = static_cast<double>(calls) / kEntries;
  std::printf("  system calls of the whole session %ld, %.3f per entry  %s\n", calls, perEntry,
              calls >= 0 && perEntry <= 1.1 ? "goal 1.1 met" : "goal 1.1 MISSED");
  return ratio <= 0.5 && calls >= 0 && perEntry <= 1.1 ? 0 : 1;
}
