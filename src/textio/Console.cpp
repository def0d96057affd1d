/*
 * Turns a stream of bytes into an 80x25 cell image: control bytes ring, clear or move the cursor,
 * other bytes fill cells. The image reaches the device only through refresh, while completed
 * lines, scrolls and the bell are reported as they happen.
 */
#include "textio/Console.h"

#include <algorithm>

#include "textio/Fault.h"

namespace leafturn {

namespace {

constexpr std::uint8_t kBlank = 0x20;

}  // namespace

Console::Console(ScreenDevice& device) : device_(device) {
  blankRows(1, kScreenRows);
}

void Console::clear() {
  blankRows(top_, bottom_);
  // Row 25 is blanked even when the window ends above it; other rows outside the window keep their
  // text.
  blankRows(kScreenRows, kScreenRows);
  home();
}

void Console::clearTextWindow() {
  blankRows(top_, bottom_);
  home();
}

void Console::setTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > kScreenRows) {
    throw Fault(FaultCode::IllegalFunctionCall, "setTextWindow");
  }
  top_ = top;
  bottom_ = bottom;
  // The old cursor position may lie outside the new window.
  home();
}

void Console::locate(int row, int column) {
  const bool inWindow = row >= top_ && row <= bottom_;
  const bool belowWindow = row == kScreenRows && bottom_ < kScreenRows;
  if (!(inWindow || belowWindow) || column < 1 || column > kScreenColumns) {
    throw Fault(FaultCode::IllegalFunctionCall, "locate");
  }
  row_ = row;
  column_ = column;
}

int Console::column() const {
  return column_ - 1;
}

void Console::endLine() {
  newLine();
}

void Console::writeChar(std::uint8_t byte) {
  switch (byte) {
    case 7:
      bell();
      break;
    case 9:
      tab();
      break;
    case 10:
    case 13:
      newLine();
      break;
    case 11:
      home();
      break;
    case 12:
      clear();
      break;
    case 28:
      cursorRight();
      break;
    case 29:
      cursorLeft();
      break;
    case 30:
      cursorUp();
      break;
    case 31:
      cursorDown();
      break;
    default:
      putGlyph(byte);
      break;
  }
}

void Console::bell() {
  device_.bell();
}

void Console::setCursorShape(CursorShape shape) {
  shape_ = shape;
}

void Console::refresh() {
  // With a wrap pending, column_ is 81, so the device is given 80.
  device_.show(image_, {row_, std::min(column_, kScreenColumns), shape_});
}

void Console::newLine() {
  const ScreenRow& left = image_[row_ - 1];
  // Reported before any scroll, which would move or blank this row.
  device_.lineCompleted(std::string_view(reinterpret_cast<const char*>(left.data()), left.size()));
  column_ = 1;
  // A line end on row 25 below the window scrolls the window and brings the cursor back into it.
  if (row_ == bottom_ || (row_ == kScreenRows && bottom_ < kScreenRows)) {
    scrollWindow();
    row_ = bottom_;
  } else {
    ++row_;
  }
}

void Console::scrollWindow() {
  // With a window of 1 to 24, rows 2 to 24 move to 1 to 23.
  std::copy(image_.begin() + top_, image_.begin() + bottom_, image_.begin() + top_ - 1);
  blankRows(bottom_, bottom_);
  device_.scrolledUp(top_, bottom_);
  ++scrolls_;
}

void Console::blankRows(int first, int last) {
  for (int row = first; row <= last; ++row) image_[row - 1].fill(kBlank);
}

void Console::putGlyph(std::uint8_t byte) {
  // The wrap waits for the next glyph, so a full row followed by a line end advances one row, not
  // two.
  if (column_ == kPendingWrapColumn) newLine();
  image_[row_ - 1][column_ - 1] = byte;
  ++column_;
}

void Console::home() {
  row_ = top_;
  column_ = 1;
}

void Console::tab() {
  // Writes at least one blank: from column() 3 five, from 8 eight.
  do {
    putGlyph(kBlank);
  } while (column() % 8 != 0);
}

// Cursor keys treat the pending wrap as column 80, where the visible cursor stands.
void Console::cursorRight() {
  if (column_ < kScreenColumns) {
    ++column_;
  } else if (cursorDown()) {
    column_ = 1;
  }
}

void Console::cursorLeft() {
  if (column_ > 1) {
    // From the pending column 81 this gives 79.
    column_ = std::min(column_, kScreenColumns) - 1;
  } else if (cursorUp()) {
    column_ = kScreenColumns;
  }
}

// The cursor moves up or down only between rows of the text window; true when it moved.
bool Console::cursorUp() {
  if (row_ <= top_ || row_ > bottom_) return false;
  --row_;
  return true;
}

bool Console::cursorDown() {
  // On row 25 below the window, neither direction moves.
  if (row_ < top_ || row_ >= bottom_) return false;
  ++row_;
  return true;
}

}  // namespace leafturn
