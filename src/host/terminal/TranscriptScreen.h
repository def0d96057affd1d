#pragma once

#include <string>
#include <string_view>

#include "devices/ScreenDevice.h"
#include "devices/ScreenImage.h"

namespace leafturn::host {

class TerminalGlyphs;
class TerminalOutput;
class TerminalSession;

// The screen as a transcript: no escape sequence is written, each completed line is written as
// text. When the output is not a terminal the text is UTF-8. On a terminal that cannot place the
// cursor (`live`), the line the cursor stands on is also shown as it grows, so that a question
// can be read and the answer seen while it is typed, in the terminal's glyphs; a change within
// that line is shown by writing it again after a carriage return.
class TranscriptScreen final : public ScreenDevice {
 public:
  // `session` (may be null) is asked about signals that arrived before each refresh. `live`
  // (may be null): the glyphs of the terminal the transcript is shown on.
  explicit TranscriptScreen(TerminalOutput& output, TerminalSession* session = nullptr,
                            const TerminalGlyphs* live = nullptr)
      : output_(output), session_(session), live_(live) {}

  void show(const ScreenImage& image, const CursorState& cursor) override;
  void scrolledUp(int, int) override {}
  void lineCompleted(std::string_view row) override;
  // At the end: the row the cursor stands on, when the cursor has left column 1, is written too,
  // so that the last prompt or "*Break*" is not lost.
  void finish();
  void bell() override {}
  // Live on a terminal, someone is there to press the keys the program waits for.
  bool isConsole() const override { return live_ != nullptr; }

 private:
  std::string text(std::string_view cells) const;
  void bringLineTo(const std::string& line, bool completed);

  TerminalOutput& output_;
  TerminalSession* session_;
  const TerminalGlyphs* live_;
  ScreenImage image_{};  // the last image given, for the unfinished row at the end
  CursorState cursor_;
  bool haveImage_ = false;
  std::string shown_;  // live: what the terminal's current line shows, the cursor at its end
};

}  // namespace leafturn::host
