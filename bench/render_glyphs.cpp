// The cost of the characters a rendering queue's page layout draws other than as the face's
// glyphs: combining marks, overstrike, right-to-left lines, beside a line of plain letters, and
// the peak memory of the worst pages the line limit allows (60 lines of 32,767 bytes). Each case
// runs as a process of its own (this program started again), so that its peak resident set is
// its own; a case's time is that of printing and finishing its document, fonts already loaded.
//
// Usage: bench_render_glyphs [RUNS]   (RUNS per case, default 5; medians and the highest peak)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/Utf8.h"
#include "host/pages/PdfTextPrinter.h"

namespace {

using leafturn::TextEncoding;
using leafturn::host::MediaSize;
using leafturn::host::PdfTextPrinter;

constexpr int kLetters = 16000;
// A line's case printed this many times in its document, so that the time is the lines'.
constexpr int kLinesOfACase = 20;
// The line limit of the program's reader.
constexpr std::size_t kLongestLine = 32767;
constexpr int kLinesAPage = 60;

std::string repeated(std::string_view unit, std::size_t bytes) {
  std::string out;
  while (out.size() + unit.size() <= bytes) out += unit;
  return out;
}

std::string letters(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>('a' + i % 26));
  return out;
}

std::string struck(int count, char over) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const char letter = static_cast<char>('a' + i % 26);
    out += std::string{over == 0 ? letter : over, '\b', letter};
  }
  return out;
}

std::string words(std::string_view word, int characters, int letterCount) {
  std::string out;
  for (int written = 0; written + letterCount + 1 <= characters; written += letterCount + 1) {
    out.append(word);
    out.push_back(' ');
  }
  return out;
}

// Hebrew words of four letters, each different (a count written in the 22 letters), so that
// no two printed lines are alike and none is shaped from what an earlier one left.
std::string differentWords(int characters) {
  std::string out;
  for (int word = 0; (word + 1) * 5 <= characters; ++word) {
    for (int digit = 0, rest = word; digit < 4; ++digit, rest /= 22) {
      leafturn::appendUtf8(static_cast<char32_t>(0x05D0 + rest % 22), out);
    }
    out.push_back(' ');
  }
  return out;
}

struct Case {
  const char* name;
  // The line of the case's document, printed so many times, each a run of its own with CR LF.
  std::function<std::string()> line;
  int times = kLinesOfACase;
  // The case whose time this one's is compared with (-1: none), and the goal for the ratio.
  int baseline = -1;
  double goal = 0;
  // The goal for the peak resident set, in MiB (0: none).
  double peakGoal = 0;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"16,000 plain letters", [] { return letters(kLetters); }, kLinesOfACase},
      {"16,000 combining marks on one letter",
       [] { return "a" + repeated("\u0301", 2 * kLetters); }, kLinesOfACase, 0, 2.0},
      {"16,000 letters each with a mark", [] { return repeated("e\u0301", 3 * kLetters); },
       kLinesOfACase, 0, 2.0},
      {"16,000 letters struck twice (bold)", [] { return struck(kLetters, 0); }, kLinesOfACase, 0,
       2.0},
      {"16,000 letters underlined", [] { return struck(kLetters, '_'); }, kLinesOfACase, 0, 2.0},
      {"16,000 Hebrew letters in words",
       [] { return words("\u05E9\u05DC\u05D5\u05DD", kLetters, 4); }, kLinesOfACase, 0, 2.0},
      {"16,000 Arabic letters in words",
       [] { return words("\u0645\u0631\u062D\u0628\u0627", kLetters, 5); }, kLinesOfACase, 0, 2.0},
      // The same letters as a case's 20 lines, in one line.
      {"16,000 Hebrew letters, no line alike",
       [] { return differentWords(kLetters * kLinesOfACase); }, 1, 0, 2.0},
      {"worst page: 60 lines of 32,767 letters",
       [] { return letters(static_cast<int>(kLongestLine)); }, kLinesAPage, -1, 0, 64},
      {"worst page: 60 lines of wide characters", [] { return repeated("\u6F22", kLongestLine); },
       kLinesAPage, -1, 0, 64},
      {"worst page: 60 lines of combining marks",
       [] { return "a" + repeated("\u0301", kLongestLine - 1); }, kLinesAPage, -1, 0, 64},
      {"worst page: 60 lines of marked letters", [] { return repeated("e\u0301", kLongestLine); },
       kLinesAPage, -1, 0, 64},
      {"worst page: 60 lines struck twice",
       [] { return struck(static_cast<int>(kLongestLine / 3), 0); }, kLinesAPage, -1, 0, 64},
      {"worst page: 60 lines of Hebrew words",
       [] { return words("\u05E9\u05DC\u05D5\u05DD", kLongestLine / 2, 4); }, kLinesAPage, -1, 0,
       64},
  };
  return all;
}

// The child: prints the case's document to nowhere and writes the seconds it took.
int runCase(std::size_t index) {
  const Case& c = cases().at(index);
  const std::string line = c.line() + "\r\n";
  const auto encoding = leafturn::isValidUtf8(line) ? TextEncoding::Utf8 : TextEncoding::Cp437;
  std::size_t written = 0;
  PdfTextPrinter printer(MediaSize{}, "bench", [&written](std::string_view bytes) {
    written += bytes.size();
    return true;
  });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < c.times; ++i) {
    if (!printer.print(line, encoding)) return 1;
  }
  if (!printer.finish()) return 1;
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %zu\n", seconds.count(), written);
  return 0;
}

struct Measured {
  double seconds = 0;
  double peakMiB = 0;
  std::size_t pdfBytes = 0;
};

// One run of a case in a process of its own.
Measured measure(std::size_t index) {
  int pipe[2];
  if (::pipe(pipe) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    ::dup2(pipe[1], STDOUT_FILENO);
    ::close(pipe[0]);
    const std::string which = std::to_string(index);
    ::execl("/proc/self/exe", "bench_render_glyphs", "--case", which.c_str(),
            static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(pipe[1]);
  char buffer[128] = {};
  const ssize_t got = ::read(pipe[0], buffer, sizeof buffer - 1);
  ::close(pipe[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Measured measured;
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(buffer, "%lf %zu", &measured.seconds, &measured.pdfBytes) != 2) {
    std::fprintf(stderr, "bench_render_glyphs: case \"%s\" failed\n", cases()[index].name);
    std::exit(1);
  }
  measured.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--case") {
    return runCase(static_cast<std::size_t>(std::atoi(argv[2])));
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> medians;
  for (std::size_t index = 0; index < cases().size(); ++index) {
    std::vector<double> seconds;
    double peak = 0;
    std::size_t pdf = 0;
    for (int r = 0; r < runs; ++r) {
      const Measured measured = measure(index);
      seconds.push_back(measured.seconds);
      peak = std::max(peak, measured.peakMiB);
      pdf = measured.pdfBytes;
    }
    std::ranges::sort(seconds);
    medians.push_back(seconds[seconds.size() / 2]);
    const Case& c = cases()[index];
    std::printf("%-42s %9.1f ms  PDF %8.1f KB  peak %6.1f MiB", c.name, medians.back() * 1000,
                static_cast<double>(pdf) / 1000, peak);
    if (c.baseline >= 0) {
      std::printf("  %.2f x plain (goal <= %.0f)", medians.back() / medians[c.baseline], c.goal);
    }
    if (c.peakGoal > 0) std::printf("  (goal <= %.0f MiB)", c.peakGoal);
    std::printf("\n");
  }
  return 0;
}
