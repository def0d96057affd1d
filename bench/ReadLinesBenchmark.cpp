// The reader against `wc -l` on the same 100 MB file of 60-byte lines, one file with LF line
// ends and one with CR LF, in one process: each run reads the file to its end with nextLine and
// starts `wc -l FILE` by fork and exec (no shell between) up to its exit, the two in turn, the
// first of them alternating from run to run. Prints the medians of the runs, the throughputs and
// their ratio (the goal is 0.9 or more). Run: <build>/bench/bench_ReadLinesBenchmark [runs],
// 9 runs by default, from a Release build.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/LinuxFileSystem.h"
#include "textio/TextFileReader.h"

namespace {

namespace fs = std::filesystem;
using leafturn::TextFileReader;
using leafturn::host::LinuxFileSystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 100 * 1000 * 1000;
constexpr std::size_t kLineBytes = 60;

// A file of 60-byte lines, removed when done.
class LineFile {
 public:
  explicit LineFile(std::string_view lineEnd) {
    char pattern[] = "/tmp/ltXXXXXX";
    directory_ = mkdtemp(pattern);
    std::string line(kLineBytes - lineEnd.size(), 'x');
    line += lineEnd;
    std::ofstream out(directory_ / "LINES.TXT", std::ios::binary);
    for (std::size_t written = 0; written < kFileBytes; written += line.size()) out << line;
  }
  ~LineFile() { fs::remove_all(directory_); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  std::string hostPath() const { return (directory_ / "LINES.TXT").string(); }
  // The name typed by a user: the temporary directory's name fits 8.3.
  std::string typedName() const {
    return "C:\\TMP\\" + directory_.filename().string() + "\\LINES.TXT";
  }

 private:
  fs::path directory_;
};

struct Run {
  double seconds;
  std::size_t lines;
};

Run readerRun(TextFileReader& reader, const LineFile& file) {
  const Clock::time_point start = Clock::now();
  reader.open(file.typedName(), 1);
  std::size_t lines = 0;
  while (std::optional<std::string_view> line = reader.nextLine(1)) ++lines;
  reader.close(1);
  return {std::chrono::duration<double>(Clock::now() - start).count(), lines};
}

// `wc -l FILE` from fork to its exit; its count read from a pipe.
Run wcRun(const LineFile& file) {
  const std::string path = file.hostPath();
  int output[2];
  if (pipe(output) != 0) std::exit(1);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    execlp("wc", "wc", "-l", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  char text[128] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = read(output[0], text + got, sizeof text - 1 - got)) > 0;) got += n;
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(output[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return {seconds, std::strtoull(text, nullptr, 10)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double throughput(double seconds) {
  return kFileBytes / seconds / 1e9;
}

// Returns false when the goal is missed.
bool compare(const char* label, std::string_view lineEnd, int runs) {
  LineFile file(lineEnd);
  LinuxFileSystem host;
  TextFileReader reader(host);
  readerRun(reader, file);  // both read from the page cache from here on
  wcRun(file);
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int run = 0; run < runs; ++run) {
    Run read{};
    Run counted{};
    if (run % 2 == 0) {
      read = readerRun(reader, file);
      counted = wcRun(file);
    } else {
      counted = wcRun(file);
      read = readerRun(reader, file);
    }
    if (read.lines != counted.lines) {
      std::fprintf(stderr, "%s: the reader gave %zu lines, wc -l %zu\n", label, read.lines,
                   counted.lines);
      std::exit(1);
    }
    ours.push_back(read.seconds);
    theirs.push_back(counted.seconds);
  }
  const double readSeconds = median(ours);
  const double wcSeconds = median(theirs);
  const double ratio = wcSeconds / readSeconds;
  std::printf("%-6s reader %6.2f ms (%5.2f GB/s)   wc -l %6.2f ms (%5.2f GB/s)   ratio %.2f  %s\n",
              label, readSeconds * 1e3, throughput(readSeconds), wcSeconds * 1e3,
              throughput(wcSeconds), ratio, ratio >= 0.9 ? "goal 0.9 met" : "goal 0.9 MISSED");
  return ratio >= 0.9;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("100 MB of 60-byte lines, medians of %d alternating runs\n", runs);
  const bool lf = compare("LF", "\n", runs);
  const bool crlf = compare("CR LF", "\r\n", runs);
  return lf && crlf ? 0 : 1;
}
