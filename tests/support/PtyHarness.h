#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/EmulatedTerminal.h"

namespace leafturn::testing {

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string workingDirectory{};          // empty: the test's own
  std::vector<std::string> environment{};  // extra "NAME=value" entries, e.g. CUPS_SERVER
  std::vector<std::string> arguments{};    // after the program's name
  // The program under test; test programs are built with its path in LEAFTURN_BINARY.
#ifdef LEAFTURN_BINARY
  std::string binary = LEAFTURN_BINARY;
#else
  std::string binary;
#endif
};

// Runs the real program in a pseudo-terminal (TERM=xterm-256color, a UTF-8 locale) and reads its
// output through a terminal emulator. The harness keeps the slave side open, so that the
// terminal's modes can be read after the program has ended.
class PtyHarness {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPatience{5000};

  explicit PtyHarness(PtyOptions options = {});
  ~PtyHarness();
  PtyHarness(const PtyHarness&) = delete;
  PtyHarness& operator=(const PtyHarness&) = delete;

  // Bytes as typed on the keyboard.
  void type(std::string_view bytes);
  // Reads output until `done` holds or `patience` passes; says whether it held.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience);
  bool waitForText(std::string_view text, std::chrono::milliseconds patience = kPatience);
  bool waitForRow(int row, std::string_view text, std::chrono::milliseconds patience = kPatience);
  // Waits for the row to show exactly `text`, then types `answer` and Enter; on failure the
  // result carries the screen.
  ::testing::AssertionResult answerAt(int row, std::string_view text, std::string_view answer);
  // Reads whatever output comes within `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));

  EmulatedTerminal& screen() { return screen_; }
  std::string row(int row) const { return screen_.rowText(row); }
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorColumn(); }
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }

  void resize(int rows, int columns);
  void sendSignal(int signal);
  void closeMaster();
  pid_t pid() const { return pid_; }

  // The wait status once the program has ended within `patience`; its output is read to the end.
  std::optional<int> waitForExit(std::chrono::milliseconds patience = kPatience);
  // The user and system CPU time the ended program used.
  std::chrono::microseconds cpuTime() const { return cpuTime_; }
  // The program ended normally with this exit status.
  static bool exitedWith(const std::optional<int>& status, int code);
  // The program was ended by this signal.
  static bool killedBy(const std::optional<int>& status, int signal);
  // The processes the program has started, as a shell's children are found.
  std::vector<pid_t> children() const;
  // The terminal's modes as they stand now (after the end: as the program left them).
  termios terminalModes() const;
  // What is not back as a shell expects it (line modes, keypad mode, a visible cursor), one
  // finding a line; empty when the terminal is restored.
  std::string unrestored();

 private:
  bool readOnce(int timeoutMs);
  void reap(int options);

  EmulatedTerminal screen_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::chrono::microseconds cpuTime_{0};
  std::string output_;
};

}  // namespace leafturn::testing
