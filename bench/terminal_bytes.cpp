// Bytes the terminal screen writes for the two common changes of a running dialogue, against a
// naive repaint of the text window, and for the editing keys in a 40-byte answer (goals: at most
// 3 bytes for Left, Right and a Backspace at the end, 4 for a Backspace or Del inside). Reported
// as counters; the timings are a side matter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalScreen.h"
#include "textio/Console.h"
#include "textio/LineEditor.h"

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

  // The text of a row of the window, as the dialogue leaves them.
  static std::string windowLine(int row) {
    return "     A line of the window, as the dialogue leaves them: " + std::to_string(row);
  }

  // The start-up screen and a full text window, shown once.
  Rig() {
    console.clear();
    console.setTextWindow(7, 25);
    for (int row = 7; row <= 25; ++row) {
      console.printItem(windowLine(row),
                        row == 25 ? ItemSeparator::Adjacent : ItemSeparator::LineEnd);
    }
    console.setCursorShape(CursorShape::Underline);
    console.refresh();
    output.take();
  }
};

// Keys typed one at a time, each after the screen showed the last: what the screen wrote for a
// key is counted when the editor asks for the next one.
class KeyByKey final : public KeyboardDevice {
 public:
  KeyByKey(CountingOutput& output, std::vector<Key> keys)
      : output_(output), keys_(std::move(keys)) {}

  Key readKey() override {
    bytesPerKey.push_back(output_.take());
    if (next_ == keys_.size()) return Key::character('\r');
    return keys_[next_++];
  }
  bool keyWaiting() override { return false; }
  bool breakTyped() override { return false; }
  void discardTypeAhead() override {}
  bool isConsole() const override { return true; }

  // bytesPerKey[k] is the refresh after key k - 1; [0] shows the question.
  std::vector<std::size_t> bytesPerKey;

 private:
  CountingOutput& output_;
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

std::vector<Key> keys(std::size_t count, Key key) {
  return std::vector<Key>(count, key);
}

std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const Key kLeft = Key::extendedKey(ExtendedKey::Left);
const Key kRight = Key::extendedKey(ExtendedKey::Right);
const Key kBackspace = Key::character(8);
const Key kDelete = Key::extendedKey(ExtendedKey::Delete);
const Key kHome = Key::extendedKey(ExtendedKey::Home);
const Key kEnd = Key::extendedKey(ExtendedKey::End);

// A 40-byte answer typed after "? " at the start of the window's last row.
std::vector<Key> answer() {
  std::vector<Key> typed;
  for (int i = 0; i < 40; ++i)
    typed.push_back(Key::character(static_cast<std::uint8_t>('a' + i % 26)));
  return typed;
}

// The most bytes any of the last `measured` keys of `script` cost.
std::size_t mostBytes(const std::vector<Key>& script, std::size_t measured) {
  Rig rig;
  rig.console.endLine();
  rig.console.writeText("? ");
  KeyByKey keyboard(rig.output, script);
  const std::function<void()> noWait;
  LineEditor editor(rig.console, keyboard, noWait, "bench");
  editor.edit();
  // The refresh after the last key is counted when Enter is read.
  const std::vector<std::size_t>& bytes = keyboard.bytesPerKey;
  return *std::max_element(bytes.begin() + (script.size() + 1 - measured),
                           bytes.begin() + script.size() + 1);
}

void editingKey(benchmark::State& state, std::vector<Key> script, std::size_t measured) {
  std::size_t most = 0;
  for (auto _ : state) most = mostBytes(script, measured);
  state.counters["bytes"] = static_cast<double>(most);
}

// Left and Right between the 10th and the 30th byte; Backspace at the end of the answer and
// inside it; Del inside; Home and End from the middle.
BENCHMARK_CAPTURE(editingKey, Left_inside, answer() + keys(30, kLeft), 20);
BENCHMARK_CAPTURE(editingKey, Right_inside, answer() + keys(30, kLeft) + keys(20, kRight), 20);
BENCHMARK_CAPTURE(editingKey, Backspace_at_end, answer() + keys(10, kBackspace), 10);
BENCHMARK_CAPTURE(editingKey, Backspace_inside, answer() + keys(20, kLeft) + keys(10, kBackspace),
                  10);
BENCHMARK_CAPTURE(editingKey, Del_inside, answer() + keys(20, kLeft) + keys(10, kDelete), 10);
BENCHMARK_CAPTURE(editingKey, Home_or_End,
                  answer() + keys(20, kLeft) + keys(1, kHome) + keys(1, kEnd), 2);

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
      std::string cells = Rig::windowLine(row);
      cells.resize(kScreenColumns, ' ');
      for (char cell : cells) repaint += rig.glyphs[static_cast<std::uint8_t>(cell)].text;
    }
    bytes = repaint.size();
    benchmark::DoNotOptimize(repaint);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NaiveWindowRepaint);

}  // namespace

BENCHMARK_MAIN();
