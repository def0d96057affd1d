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

// Aborting makes the fuzzer keep the input as a crash, and unlike assert it still works in builds
// that define NDEBUG.
void check(bool condition) {
  if (!condition) std::abort();
}

// Checks what the console tells its device.
class CheckingScreen : public leafturn::ScreenDevice {
 public:
  // Filled in only after the console has been built on this screen. show and scrolledUp read it
  // without a null test, so neither may be called before that.
  const Console* console = nullptr;

  void show(const ScreenImage& image, const CursorState& cursor) override {
    check(image == console->image());
    // Stricter than checkInvariants, which lets the console's own cursor stand one column past the
    // last; that extra column must not reach the device.
    check(cursor.column >= 1 && cursor.column <= kScreenColumns);
  }
  void scrolledUp(int top, int bottom) override {
    check(top == console->windowTop() && bottom == console->windowBottom());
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
  // ConsumeEnum draws from 0 to kMaxValue, so this must stay equal to the last operation or later
  // ones are never run.
  kMaxValue = Refresh,
};

ItemSeparator separator(FuzzedDataProvider& input) {
  return input.PickValueInArray(
      {ItemSeparator::NextZone, ItemSeparator::Adjacent, ItemSeparator::LineEnd});
}

// Runs one operation; true when it may blank row 25 although row 25 lies outside the window.
bool run(Operation operation, FuzzedDataProvider& input, Console& console) {
  switch (operation) {
    case Operation::WriteChar: {
      const auto byte = input.ConsumeIntegral<std::uint8_t>();
      console.writeChar(byte);
      // 12 is the form feed, the same byte the text operations look for as '\f'.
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
      // Draws reach past the screen at both ends and may put the bottom above the top. The top is
      // drawn in its own statement because argument evaluation order is unspecified, and an input
      // must decode the same way everywhere.
      const int top = input.ConsumeIntegralInRange(-1, 27);
      console.setTextWindow(top, input.ConsumeIntegralInRange(-1, 27));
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
      console.printItem(std::isfinite(number) ? number : 0.0, separator(input));
      return false;
    }
    case Operation::Refresh:
      console.refresh();
      return false;
  }
  return false;
}

void checkInvariants(const Console& console, const ScreenImage& before, int top, int bottom,
                     bool cursorWasOn25, bool mayClear) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  check(row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns + 1);
  check((row >= console.windowTop() && row <= console.windowBottom()) || row == kScreenRows);
  // Once the window has moved, the old bounds no longer tell which rows had to stay, so the row
  // comparison is skipped.
  if (console.windowTop() != top || console.windowBottom() != bottom) return;
  for (int r = 1; r <= kScreenRows; ++r) {
    if (r >= top && r <= bottom) continue;
    const auto& cells = console.image()[r - 1];
    // With the cursor already on row 25, output may land there directly, so any change to that row
    // is accepted.
    if (r == kScreenRows && cursorWasOn25) continue;
    const bool blank =
        std::all_of(cells.begin(), cells.end(), [](std::uint8_t c) { return c == ' '; });
    // With a window of 5 to 20, rows 1 to 4 and 21 to 24 must equal the earlier image. Row 25 must
    // too, unless the operation may clear, and then it has to be wholly blank.
    check(cells == before[r - 1] || (r == kScreenRows && mayClear && blank));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  CheckingScreen screen;
  Console console(screen);
  screen.console = &console;
  while (input.remaining_bytes() > 0) {
    // A copy, since the operation changes the console's image in place.
    const ScreenImage before = console.image();
    const int top = console.windowTop();
    const int bottom = console.windowBottom();
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    // Stays false when run throws, so a refused operation gets no allowance for blanking row 25.
    bool mayClear = false;
    try {
      mayClear = run(input.ConsumeEnum<Operation>(), input, console);
    } catch (const leafturn::Fault& fault) {
      check(fault.code() == leafturn::FaultCode::IllegalFunctionCall);
      // A refused operation must change nothing: image, cursor and window are all as they were
      // before it.
      check(console.image() == before && console.cursorRow() == row &&
            console.cursorColumn() == column && console.windowTop() == top &&
            console.windowBottom() == bottom);
    }
    checkInvariants(console, before, top, bottom, row == kScreenRows, mayClear);
  }
  return 0;
}
