/*
 * Keeps a copy of the latest screen shown and lists scrolls and completed lines in call order.
 */
#include "FakeScreenDevice.h"

namespace leafturn::testing {

void FakeScreenDevice::show(const ScreenImage& image, const CursorState& cursor) {
  ++shows;
  shown = image;
  shownCursor = cursor;
}

std::string FakeScreenDevice::row(int row) const {
  const ScreenRow& cells = shown[row - 1];
  return {cells.begin(), cells.end()};
}

void FakeScreenDevice::scrolledUp(int top, int bottom) {
  scrolls.emplace_back(top, bottom);
}

void FakeScreenDevice::lineCompleted(std::string_view row) {
  // Builds a string from the view, so the caller's buffer may change afterwards.
  completedLines.emplace_back(row);
}

}  // namespace leafturn::testing
