// Reading a 100 MB text file of 60-byte lines to its end with atEnd and readLine, beside `wc -l`
// on the same file. Run: cmake --build <build> --target bench_ReadLinesBenchmark, then
// <build>/bench/bench_ReadLinesBenchmark; the machine is noisy, so judge the medians of
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true. Counters: wc_l_MBps is the
// throughput of `wc -l`, vs_wc_l our throughput as a share of it (the goal is 0.6 or more),
// rss_growth_kB how much the peak memory grew while reading (it must not grow with the file).
// "returned" reads with the readLine that returns a new string, one allocation and release per
// line; "reused" with the readLine that fills the caller's string, which allocates nothing per
// line once the string has room.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/files/LinuxFileSystem.h"
#include "textio/TextFileReader.h"

namespace {

namespace fs = std::filesystem;
using leafturn::TextFileReader;
using leafturn::host::LinuxFileSystem;

constexpr std::size_t kFileBytes = 100 * 1000 * 1000;
constexpr std::size_t kLineBytes = 60;

// A file of 60-byte lines, made once per run and removed at exit.
class LineFile {
 public:
  explicit LineFile(const char* lineEnd) {
    char pattern[] = "/tmp/ltXXXXXX";
    directory_ = mkdtemp(pattern);
    std::string line(kLineBytes - std::char_traits<char>::length(lineEnd), 'x');
    line += lineEnd;
    std::ofstream out(directory_ / "LINES.TXT", std::ios::binary);
    for (std::size_t written = 0; written < kFileBytes; written += line.size()) out << line;
  }
  ~LineFile() { fs::remove_all(directory_); }

  std::string hostPath() const { return (directory_ / "LINES.TXT").string(); }
  // The name typed by a user: the temporary directory's name fits 8.3.
  std::string typedName() const {
    return "C:\\TMP\\" + directory_.filename().string() + "\\LINES.TXT";
  }

 private:
  fs::path directory_;
};

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The best of three runs of `wc -l` on the file, in MB/s.
double wcLinesMbPerSecond(const std::string& path) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::string command = "wc -l < '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    char output[64];
    while (fgets(output, sizeof output, pipe)) {
    }
    pclose(pipe);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::max(best, kFileBytes / took.count() / 1e6);
  }
  return best;
}

// Which readLine the loop calls: the one returning a fresh string per line, or the one reusing
// the caller's string.
enum class LineForm { Returned, Reused };

std::size_t readToEnd(TextFileReader& reader, LineForm form) {
  std::size_t lines = 0;
  std::string line;
  while (!reader.atEnd(1)) {
    if (form == LineForm::Returned) {
      std::string returned = reader.readLine(1);
      benchmark::DoNotOptimize(returned.data());
    } else {
      reader.readLine(1, line);
      benchmark::DoNotOptimize(line.data());
    }
    ++lines;
  }
  return lines;
}

void readLines(benchmark::State& state, const char* lineEnd, LineForm form) {
  LineFile file(lineEnd);
  LinuxFileSystem host;
  TextFileReader reader(host);
  long rssBefore = peakRssKb();
  std::size_t lines = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    reader.open(file.typedName(), 1);
    lines += readToEnd(reader, form);
    reader.close(1);
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  double bytes = static_cast<double>(state.iterations()) * kFileBytes;
  double wc = wcLinesMbPerSecond(file.hostPath());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(lines / state.iterations());
  state.counters["wc_l_MBps"] = wc;
  state.counters["vs_wc_l"] = bytes / took.count() / 1e6 / wc;
  state.counters["rss_growth_kB"] = static_cast<double>(peakRssKb() - rssBefore);
}

}  // namespace

BENCHMARK_CAPTURE(readLines, crlf_returned, "\r\n", LineForm::Returned)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(readLines, lf_returned, "\n", LineForm::Returned)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(readLines, crlf_reused, "\r\n", LineForm::Reused)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(readLines, lf_reused, "\n", LineForm::Reused)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

BENCHMARK_MAIN();
