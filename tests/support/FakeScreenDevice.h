#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/ScreenDevice.h"

namespace leafturn::testing {

// Records what the console model asks of the screen.
class FakeScreenDevice : public ScreenDevice {
 public:
  void show(const ScreenImage& image, const CursorState& cursor) override;
  void scrolledUp(int top, int bottom) override;
  void lineCompleted(std::string_view row) override;
  void bell() override { ++bells; }
  bool isConsole() const override { return console; }

  // What the last show put on the screen: a row's 80 cells, one cell (1-based).
  std::string row(int row) const;
  std::uint8_t cell(int row, int column) const { return shown[row - 1][column - 1]; }

  bool console = true;
  int bells = 0;
  int shows = 0;
  ScreenImage shown{};
  CursorState shownCursor;
  std::vector<std::pair<int, int>> scrolls;
  // Own copies of the rows, which outlast the views passed in.
  std::vector<std::string> completedLines;
};

}  // namespace leafturn::testing
