// Bytes the terminal screen writes for the two common changes of a running dialogue, against a
// naive repaint of the text window. Reported as counters; the timings are a side matter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalScreen.h"
#include "textio/Console.h"

namespace {

using namespace leafturn;

class CountingOutput final : public host::TerminalOutput {
 public:
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    ++writes_;
  }
  std::size_t take() {
    const std::size_t counted = bytes_;
    bytes_ = 0;
    return counted;
  }

 private:
  std::size_t bytes_ = 0;
  std::size_t writes_ = 0;
};

// The terminal as the program meets it under TERM=xterm-256color.
host::TerminalCapabilities xterm() {
  setenv("TERM", "xterm-256color", 1);
  return host::TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
}

struct Rig {
  host::TerminalCapabilities capabilities = xterm();
  host::TerminalGlyphs glyphs = host::TerminalGlyphs::utf8();
  CountingOutput output;
  host::TerminalScreen screen{capabilities, glyphs, output, {}};
  Console console{screen};

  // The start-up screen and a full text window, shown once.
  Rig() {
    console.clear();
    console.setTextWindow(7, 25);
    for (int row = 7; row <= 25; ++row) {
      console.printItem(
          "     A line of the window, as the dialogue leaves them: " + std::to_string(row),
          row == 25 ? ItemSeparator::Adjacent : ItemSeparator::LineEnd);
    }
    console.setCursorShape(CursorShape::Underline);
    console.refresh();
    output.take();
  }
};

// A glyph appended to an entry that ends anywhere from column 60 to the last column; the
// counter is the most any one of them cost.
void BM_GlyphTypedAtLineEnd(benchmark::State& state) {
  Rig rig;
  std::size_t most = 0;
  rig.console.locate(25, 60);
  for (auto _ : state) {
    rig.console.writeChar('x');
    rig.console.refresh();
    most = std::max(most, rig.output.take());
    if (rig.console.cursorColumn() > kScreenColumns) {
      rig.console.locate(25, 60);
      rig.console.refresh();
      rig.output.take();
    }
  }
  state.counters["bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_GlyphTypedAtLineEnd);

void BM_WindowScroll(benchmark::State& state) {
  Rig rig;
  std::size_t bytes = 0;
  for (auto _ : state) {
    rig.console.endLine();
    rig.console.refresh();
    bytes = rig.output.take();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WindowScroll);

// What repainting the 19 rows of the window would cost: every cell addressed row by row.
void BM_NaiveWindowRepaint(benchmark::State& state) {
  Rig rig;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string repaint;
    for (int row = 7; row <= 25; ++row) {
      repaint += rig.capabilities.moveTo(row, 1);
      for (int column = 1; column <= kScreenColumns; ++column) {
        repaint += rig.glyphs[rig.console.cell(row, column)].text;
      }
    }
    bytes = repaint.size();
    benchmark::DoNotOptimize(repaint);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NaiveWindowRepaint);

}  // namespace

BENCHMARK_MAIN();
