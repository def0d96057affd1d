#pragma once

#include <cstdint>
#include <string_view>

#include "devices/ScreenDevice.h"
#include "devices/ScreenImage.h"
#include "textio/OutputChannel.h"

namespace leafturn {

// The 80x25 screen model: cells, cursor with its pending wrap column 81, and the text window that
// confines clearing, line ends and scrolling.
class Console final : public OutputChannel {
 public:
  explicit Console(ScreenDevice& device);

  void clear();
  void clearTextWindow();
  void setTextWindow(int top, int bottom);  // Fault 5 unless 1 <= top <= bottom <= 25
  void locate(int row, int column);         // Fault 5 outside the window (or row 25 below it)

  int column() const override;
  int width() const override { return kScreenColumns; }
  void endLine() override;
  void writeChar(std::uint8_t byte) override;

  void bell();
  void setCursorShape(CursorShape shape);
  // Show the model on the device; called before every wait for a key and at the end.
  void refresh();
  bool isConsole() const { return device_.isConsole(); }

  // Where line input stands: its entry starts at the cursor and scrolls with the window.
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }  // 1 to 81
  int windowBottom() const { return bottom_; }
  // How often the text window has scrolled; line input follows its entry's origin by it.
  std::uint64_t scrollCount() const { return scrolls_; }

 private:
  void newLine();
  void scrollWindow();
  void blankRows(int first, int last);
  void putGlyph(std::uint8_t byte);
  void home();
  void tab();
  void cursorRight();
  void cursorLeft();
  bool cursorUp();
  bool cursorDown();

  ScreenDevice& device_;
  ScreenImage image_{};
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  CursorShape shape_ = CursorShape::Hidden;
  std::uint64_t scrolls_ = 0;
};

}  // namespace leafturn
