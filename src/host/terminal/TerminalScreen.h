#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ScreenDevice.h"
#include "devices/ScreenImage.h"
#include "host/terminal/TerminalSession.h"
#include "host/terminal/TerminalSize.h"

namespace leafturn::host {

class TerminalCapabilities;
class TerminalGlyphs;
class TerminalOutput;

// Shows the console model on a terminal by difference: it keeps what the terminal shows and sends
// only the cells that changed, in one write per refresh, moving the cursor the shortest way the
// terminal has; a scroll of the text window is done by the terminal's scrolling region, and a
// row's tail moved by one cell by the terminal's own delete or insert of a character. A terminal
// smaller than 80x25 shows the part that holds the cursor; a larger one shows the screen at its top
// left.
class TerminalScreen final : public ScreenDevice, public TerminalSession::Observer {
 public:
  // `session` (may be null) is asked about signals that arrived before each refresh and tells
  // this screen, while it exists, when the terminal has to be drawn afresh.
  TerminalScreen(const TerminalCapabilities& capabilities, const TerminalGlyphs& glyphs,
                 TerminalOutput& output, TerminalSize size, TerminalSession* session = nullptr);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void show(const ScreenImage& image, const CursorState& cursor) override;
  void scrolledUp(int top, int bottom) override;
  void lineCompleted(std::string_view) override {}
  void bell() override;
  bool isConsole() const override { return true; }

  void terminalChanged(TerminalSize size) override;
  void repaint() override;

 private:
  struct PendingScroll {
    int top;
    int bottom;
    int count;
  };

  void render();
  void followCursor();
  void clearTerminal();
  void applyScrolls();
  void scrollRows(int top, int bottom, int count);
  void paintDifferences();
  void paintRow(int terminalRow);
  void shiftTail(int terminalRow, const ScreenRow& wanted, ScreenRow& shown);
  std::size_t paintCost(const ScreenRow& wanted, const ScreenRow& shown, int first) const;
  bool bridgeTo(int terminalRow, int terminalColumn);
  void placeCursor();
  std::string motionTo(int terminalRow, int terminalColumn) const;
  void moveTo(int terminalRow, int terminalColumn);
  void putGlyph(std::uint8_t byte);
  void setAlternate(bool on);
  int visibleRows() const;
  int visibleColumns() const;

  const TerminalCapabilities& capabilities_;
  const TerminalGlyphs& glyphs_;
  TerminalOutput& output_;
  TerminalSize size_;
  TerminalSession* session_;

  ScreenImage image_{};  // the last image given, for a repaint
  CursorState cursor_;
  bool haveImage_ = false;

  ScreenImage shown_{};  // what the terminal shows, in model rows and columns
  bool shownValid_ = false;
  std::optional<CursorShape> shownShape_;
  int rowOffset_ = 0;  // model rows above the terminal's first row
  int columnOffset_ = 0;
  int penRow_ = 0;  // the terminal's cursor; 0 when not known
  int penColumn_ = 0;
  bool alternate_ = false;
  std::vector<PendingScroll> scrolls_;
  std::string pending_;  // the bytes of the refresh being built
};

}  // namespace leafturn::host
