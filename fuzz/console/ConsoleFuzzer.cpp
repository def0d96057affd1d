// Drives the console model with operations decoded from the input and checks after each one that
// the cursor stays in range and that no row outside the text window changes behind its back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/Console.h"
#include "textio/Fault.h"

namespace {

using leafturn::Console;
using leafturn::CursorState;
using leafturn::ItemSeparator;
using leafturn::kScreenColumns;
using leafturn::kScreenRows;
using leafturn::ScreenImage;

// Aborts rather than using assert, so a broken rule still stops the run when NDEBUG is defined.
void check(bool condition) {
  if (!condition) std::abort();
}

// The text window the fuzzer has set: the console must scroll, home and clear within it.
struct Window {
  // These defaults have to match the window of a newly built Console, because checkInvariants
  // compares windowBottom() with them from the first operation on.
  int top = 1;
  int bottom = 24;
};

// Checks what the console tells its device, and keeps the image last shown: the fuzzer reads the
// cells there, as a user would.
class CheckingScreen : public leafturn::ScreenDevice {
 public:
  // Borrowed, and read by scrolledUp without a null test, so it must be set before the console can
  // scroll. It points at the Window that run updates, so a new window needs no second assignment
  // here.
  const Window* window = nullptr;
  ScreenImage shown{};

  void show(const ScreenImage& image, const CursorState& cursor) override {
    shown = image;
    // Stricter than the column test in checkInvariants: the console may hold its cursor one past
    // the last column, but must not show it there.
    check(cursor.column >= 1 && cursor.column <= kScreenColumns);
  }
  void scrolledUp(int top, int bottom) override {
    check(top == window->top && bottom == window->bottom);
  }
  void lineCompleted(std::string_view row) override { check(row.size() == kScreenColumns); }
  void bell() override {}
  bool isConsole() const override { return true; }
};

enum class Operation : std::uint8_t {
  WriteChar,
  WriteText,
  EndLine,
  Clear,
  ClearTextWindow,
  SetTextWindow,
  Locate,
  PrintText,
  PrintNumber,
  Refresh,
  // ConsumeEnum draws from 0 to kMaxValue, so the values must stay contiguous and this alias must
  // name the last one.
  kMaxValue = Refresh,
};

ItemSeparator separator(FuzzedDataProvider& input) {
  return input.PickValueInArray(
      {ItemSeparator::NextZone, ItemSeparator::Adjacent, ItemSeparator::LineEnd});
}

// Runs one operation; true when it may blank row 25 although row 25 lies outside the window.
bool run(Operation operation, FuzzedDataProvider& input, Console& console, Window& window) {
  switch (operation) {
    case Operation::WriteChar: {
      const auto byte = input.ConsumeIntegral<std::uint8_t>();
      console.writeChar(byte);
      // 12 is the form feed, the same byte the text operations search for as '\f'.
      return byte == 12;
    }
    case Operation::WriteText: {
      const std::string text = input.ConsumeRandomLengthString(200);
      console.writeText(text);
      return text.find('\f') != std::string::npos;
    }
    case Operation::EndLine:
      console.endLine();
      return false;
    case Operation::Clear:
      console.clear();
      return true;
    case Operation::ClearTextWindow:
      console.clearTextWindow();
      return false;
    case Operation::SetTextWindow: {
      // Bounds run past both edges of the screen so that refused arguments are tried too.
      const int top = input.ConsumeIntegralInRange(-1, 27);
      const int bottom = input.ConsumeIntegralInRange(-1, 27);
      console.setTextWindow(top, bottom);
      // Reached only when setTextWindow did not throw, so after a refusal the model still holds
      // the window the console kept.
      window = {top, bottom};
      return false;
    }
    case Operation::Locate: {
      const int row = input.ConsumeIntegralInRange(-1, 27);
      console.locate(row, input.ConsumeIntegralInRange(-1, 82));
      return false;
    }
    case Operation::PrintText: {
      const std::string text = input.ConsumeRandomLengthString(200);
      console.printItem(text, separator(input));
      return text.find('\f') != std::string::npos;
    }
    case Operation::PrintNumber: {
      const double number = input.ConsumeFloatingPoint<double>();
      // NaN and the infinities are replaced by 0, so printItem is given finite numbers only.
      console.printItem(std::isfinite(number) ? number : 0.0, separator(input));
      return false;
    }
    case Operation::Refresh:
      console.refresh();
      return false;
  }
  return false;
}

void checkInvariants(Console& console, const CheckingScreen& screen, const ScreenImage& before,
                     const Window& window, bool cursorWasOn25, bool mayClear) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  // kScreenColumns + 1 is allowed: it is the state after a glyph in the last column, before the
  // cursor wraps.
  check(row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns + 1);
  check((row >= window.top && row <= window.bottom) || row == kScreenRows);
  check(console.windowBottom() == window.bottom);
  // Brings screen.shown up to date with the operation; without it the loop would compare the old
  // image with itself.
  console.refresh();
  for (int r = 1; r <= kScreenRows; ++r) {
    if (r >= window.top && r <= window.bottom) continue;
    const auto& cells = screen.shown[r - 1];
    // With the cursor on row 25 beforehand, the operation may have written there legitimately.
    if (r == kScreenRows && cursorWasOn25) continue;
    const bool blank =
        std::all_of(cells.begin(), cells.end(), [](std::uint8_t c) { return c == ' '; });
    // With a window of 7 to 20, rows 1 to 6 and 21 to 24 must match exactly, while row 25 may
    // instead be entirely blank after a clear or form feed.
    check(cells == before[r - 1] || (r == kScreenRows && mayClear && blank));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Window window;
  CheckingScreen screen;
  screen.window = &window;
  Console console(screen);
  while (input.remaining_bytes() > 0) {
    // Flushes pending changes first, so that the snapshot below is the true state before the
    // operation.
    console.refresh();
    const ScreenImage before = screen.shown;
    const Window windowBefore = window;
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    bool mayClear = false;
    try {
      mayClear = run(input.ConsumeEnum<Operation>(), input, console, window);
    } catch (const leafturn::Fault& fault) {
      // Any other fault code is a failure, and a refused operation must leave cells, cursor and
      // window as they were.
      check(fault.code() == leafturn::FaultCode::IllegalFunctionCall);
      console.refresh();
      check(screen.shown == before && console.cursorRow() == row &&
            console.cursorColumn() == column && console.windowBottom() == window.bottom);
    }
    // Rows outside the window keep their cells unless the window moved.
    if (window.top == windowBefore.top && window.bottom == windowBefore.bottom) {
      checkInvariants(console, screen, before, window, row == kScreenRows, mayClear);
    } else {
      // A changed window must home the cursor to its top left; cells are not compared in this
      // round.
      check(console.cursorRow() == window.top && console.cursorColumn() == 1);
    }
  }
  return 0;
}
