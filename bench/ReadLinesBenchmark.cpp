// The reader against `wc -l`, each as a whole process started fresh, on the same 200 MB files of
// 60-byte lines: LF and CR LF line ends, each file written in 8 KiB pieces (as stdio and editors
// write) and in 1 MiB pieces. Each run starts this program again with `--count FILE`, which reads
// the file to its end with nextLine on the program's one thread and prints its lines, and
// `wc -l FILE`, both by fork and exec (no shell between), from fork to exit, the two in turn, the
// first of them alternating from run to run. Prints for each file the medians of wall and CPU
// time, and the ratio of wc's wall time to the reader's (the goal is 0.9 or more).
// Run: <build>/bench/bench_ReadLinesBenchmark [runs] [folder], 11 runs by default, in /tmp by
// default, from a Release build. SIZE_MB (default 200) may be set.
#include <sys/resource.h>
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
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLineBytes = 60;

std::size_t fileBytes() {
  const char* size = std::getenv("SIZE_MB");
  return (size ? std::strtoull(size, nullptr, 10) : 200) * 1000 * 1000;
}

// A file of 60-byte lines written `piece` bytes at a time, removed when done.
class LineFile {
 public:
  LineFile(const fs::path& folder, std::string_view lineEnd, std::size_t piece) {
    const std::string pattern = (folder / "ltXXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::exit(2);
    directory_ = name.data();
    std::string line(kLineBytes - lineEnd.size(), 'x');
    line += lineEnd;
    // The lines repeat every kLineBytes, so each piece starts in the block where the last ended.
    std::string block;
    while (block.size() < piece + kLineBytes) block += line;
    std::ofstream out(directory_ / "LINES.TXT", std::ios::binary);
    out.rdbuf()->pubsetbuf(nullptr, 0);  // each write(2) one piece
    const std::size_t size = fileBytes() / kLineBytes * kLineBytes;
    for (std::size_t written = 0; written < size; written += piece) {
      out.write(block.data() + written % kLineBytes,
                static_cast<std::streamsize>(std::min(piece, size - written)));
    }
  }
  ~LineFile() { fs::remove_all(directory_); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  std::string path() const { return (directory_ / "LINES.TXT").string(); }

 private:
  fs::path directory_;
};

// How the reader's process reads: line by line with nextLine; as a pass reads past the pages it
// does not print, the lines of each load skipped together; as it prints, the lines of each load
// taken together.
enum class Way { NextLine, Skip, Take };

std::size_t linesInLoad(leafturn::TextFileReader& reader, Way way) {
  constexpr std::size_t kAll = ~std::size_t{0};
  if (way == Way::Skip) return reader.skipInLoad(1, kAll);
  if (way == Way::Take) return reader.plainLinesInLoad(1, kAll).count();
  return 0;
}

// The reader's side: the lines of the file as a user's run reads it, typed by its host path.
int countLines(Way way, const char* path) {
  leafturn::host::LinuxFileSystem host;
  leafturn::TextFileReader reader(host);
  reader.open(std::string("C:") + path, 1);
  std::size_t lines = 0;
  while (true) {
    lines += linesInLoad(reader, way);
    if (!reader.nextLine(1)) break;
    ++lines;
  }
  reader.close(1);
  std::printf("%zu\n", lines);
  return 0;
}

struct Run {
  double wall;
  double cpu;
  std::size_t lines;
};

// A fresh process from fork to its exit, its CPU time from wait4 and the count it printed.
Run runProcess(const std::vector<std::string>& command) {
  int output[2];
  if (pipe(output) != 0) std::exit(1);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(output[1]);
  char text[128] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = read(output[0], text + got, sizeof text - 1 - got)) > 0;) got += n;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  close(output[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {wall, seconds(usage.ru_utime) + seconds(usage.ru_stime),
          std::strtoull(text, nullptr, 10)};
}

int runs_ = 11;

int runs() {
  return runs_;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The reader one way against wc -l on one file; returns false when the goal is missed.
bool compare(const std::vector<std::string>& reader, const std::string& path, const char* label) {
  const std::vector<std::string> wc{"wc", "-l", path};
  std::vector<double> ours, oursCpu, theirs, theirsCpu;
  for (int run = 0; run < runs(); ++run) {
    Run read{};
    Run counted{};
    if (run % 2 == 0) {
      read = runProcess(reader);
      counted = runProcess(wc);
    } else {
      counted = runProcess(wc);
      read = runProcess(reader);
    }
    if (read.lines != counted.lines) {
      std::fprintf(stderr, "%s: the reader gave %zu lines, wc -l %zu\n", label, read.lines,
                   counted.lines);
      std::exit(1);
    }
    ours.push_back(read.wall);
    oursCpu.push_back(read.cpu);
    theirs.push_back(counted.wall);
    theirsCpu.push_back(counted.cpu);
  }
  const double ratio = median(theirs) / median(ours);
  std::printf("  %-16s reader %6.1f ms (CPU %6.1f)   wc -l %6.1f ms (CPU %6.1f)   ratio %.2f  %s\n",
              label, median(ours) * 1e3, median(oursCpu) * 1e3, median(theirs) * 1e3,
              median(theirsCpu) * 1e3, ratio, ratio >= 0.9 ? "goal 0.9 met" : "goal 0.9 MISSED");
  return ratio >= 0.9;
}

// Every way of reading against wc -l on one file.
bool compareOn(const std::string& self, const fs::path& folder, const char* label,
               std::string_view lineEnd, std::size_t piece) {
  LineFile file(folder, lineEnd, piece);
  std::printf("%s\n", label);
  runProcess({"wc", "-l", file.path()});  // read from the page cache from here on
  bool met = true;
  met &= compare({self, "--count", file.path()}, file.path(), "nextLine");
  met &= compare({self, "--skip", file.path()}, file.path(), "skipped together");
  met &= compare({self, "--take", file.path()}, file.path(), "taken together");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--count")
    return countLines(Way::NextLine, argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--skip") return countLines(Way::Skip, argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--take") return countLines(Way::Take, argv[2]);
  runs_ = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const fs::path folder = argc > 2 ? argv[2] : "/tmp";
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::printf("%zu MB of 60-byte lines, whole processes, medians of %d alternating runs\n",
              fileBytes() / 1000000, runs_);
  bool met = true;
  met &= compareOn(self, folder, "LF, written 8 KiB at a time", "\n", 8192);
  met &= compareOn(self, folder, "LF, written 1 MiB at a time", "\n", 1 << 20);
  met &= compareOn(self, folder, "CR LF, written 8 KiB at a time", "\r\n", 8192);
  met &= compareOn(self, folder, "CR LF, written 1 MiB at a time", "\r\n", 1 << 20);
  return met ? 0 : 1;
}
