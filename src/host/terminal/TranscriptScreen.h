#pragma once

#include <string_view>

#include "devices/ScreenDevice.h"
#include "devices/ScreenImage.h"

namespace leafturn::host {

class TerminalOutput;
class TerminalSession;

// The screen when the output is not a terminal: no escape sequence is written, each completed
// line is written as UTF-8 text, a transcript.
class TranscriptScreen final : public ScreenDevice {
 public:
  // `session` (may be null) is asked about signals that arrived before each refresh.
  explicit TranscriptScreen(TerminalOutput& output, TerminalSession* session = nullptr)
      : output_(output), session_(session) {}

  void show(const ScreenImage& image, const CursorState& cursor) override;
  void scrolledUp(int, int) override {}
  void lineCompleted(std::string_view row) override;
  // At the end: the row the cursor stands on, when the cursor has left column 1, is written too,
  // so that the last prompt or "*Break*" is not lost.
  void finish();
  void bell() override {}
  bool isConsole() const override { return false; }

 private:
  TerminalOutput& output_;
  TerminalSession* session_;
  ScreenImage image_{};  // the last image given, for the unfinished row at the end
  CursorState cursor_;
  bool haveImage_ = false;
};

}  // namespace leafturn::host
