#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/FakeScreenDevice.h"
#include "textio/Console.h"

namespace leafturn::testing {

class ConsoleFixture : public ::testing::Test {
 protected:
  std::pair<int, int> cursor() const { return {console.cursorRow(), console.cursorColumn()}; }

  // What the screen shows once the console is shown on it, as before a key wait.
  ScreenImage shown() {
    console.refresh();
    return device.shown;
  }
  std::string shownRow(int row) {
    console.refresh();
    return device.row(row);
  }
  std::uint8_t cell(int row, int column) {
    console.refresh();
    return device.cell(row, column);
  }

  // The window's top row, where a home (byte 11) puts the cursor; the cursor stays there.
  int windowTopByHoming() {
    console.writeChar(11);
    return console.cursorRow();
  }

  // A line of 80 copies of the letter that marks a row: row 1 'A', row 2 'B' ...
  static std::string marked(int row) { return std::string(kScreenColumns, '@' + row); }

  // Every row of the screen holds its mark; the window is then top to bottom.
  void fillScreen(int top = 1, int bottom = 24) {
    console.setTextWindow(1, kScreenRows);
    for (int row = 1; row <= kScreenRows; ++row) {
      console.locate(row, 1);
      console.writeText(marked(row));
    }
    console.setTextWindow(top, bottom);
  }

  // Places the cursor anywhere in the window; column 81 is the pending wrap after an 'x'.
  void placeCursor(int row, int column) {
    if (column <= kScreenColumns) {
      console.locate(row, column);
      return;
    }
    console.locate(row, kScreenColumns);
    console.writeChar('x');
  }

  FakeScreenDevice device;
  Console console{device};
};

}  // namespace leafturn::testing
