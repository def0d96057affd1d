#include "host/terminal/TranscriptScreen.h"

#include <string>

#include "charset/Cp437.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

namespace {

bool isBlank(std::uint8_t byte) {
  return byte == 0x20 || byte == 0;
}

}  // namespace

void TranscriptScreen::show(const ScreenImage& image, const CursorState& cursor) {
  if (session_ != nullptr) session_->actOnSignals();
  image_ = image;
  cursor_ = cursor;
  haveImage_ = true;
}

void TranscriptScreen::lineCompleted(std::string_view row) {
  std::size_t length = row.size();
  while (length > 0 && isBlank(static_cast<std::uint8_t>(row[length - 1]))) --length;
  std::string line;
  for (char byte : row.substr(0, length)) line += kCp437Utf8[static_cast<std::uint8_t>(byte)];
  line += '\n';
  output_.write(line);
}

void TranscriptScreen::finish() {
  if (!haveImage_ || cursor_.column == 1) return;
  const ScreenRow& row = image_[cursor_.row - 1];
  lineCompleted(std::string_view(reinterpret_cast<const char*>(row.data()), row.size()));
}

}  // namespace leafturn::host
