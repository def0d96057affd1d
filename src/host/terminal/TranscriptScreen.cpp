#include "host/terminal/TranscriptScreen.h"

#include <algorithm>
#include <cstdint>

#include "charset/Cp437.h"
#include "charset/Utf8.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

namespace {

bool isBlank(std::uint8_t byte) {
  return byte == 0x20 || byte == 0;
}

std::string_view cellsOf(const ScreenRow& row, std::size_t count) {
  return {reinterpret_cast<const char*>(row.data()), std::min(count, row.size())};
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlank(static_cast<std::uint8_t>(text.back()))) text.remove_suffix(1);
  return text;
}

// Characters, not bytes, of the line's UTF-8 text.
std::size_t widthOf(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); i += decodeUtf8(text.substr(i)).length) ++characters;
  return characters;
}

}  // namespace

void TranscriptScreen::show(const ScreenImage& image, const CursorState& cursor) {
  if (session_ != nullptr) session_->actOnSignals();
  image_ = image;
  cursor_ = cursor;
  haveImage_ = true;
  if (live_ == nullptr) return;
  const ScreenRow& row = image[cursor.row - 1];
  bringLineTo(text(cellsOf(row, static_cast<std::size_t>(cursor.column - 1))), false);
}

void TranscriptScreen::lineCompleted(std::string_view row) {
  bringLineTo(text(withoutTrailingBlanks(row)), true);
}

void TranscriptScreen::finish() {
  if (!haveImage_ || cursor_.column == 1) return;
  const ScreenRow& row = image_[cursor_.row - 1];
  lineCompleted(cellsOf(row, row.size()));
}

std::string TranscriptScreen::text(std::string_view cells) const {
  std::string line;
  for (char cell : cells) {
    const auto byte = static_cast<std::uint8_t>(cell);
    const TerminalGlyph* glyph = live_ != nullptr ? &(*live_)[byte] : nullptr;
    line +=
        glyph != nullptr && !glyph->alternate ? std::string_view(glyph->text) : kCp437Utf8[byte];
  }
  return line;
}

// Writes what the terminal's line lacks of `line`: the rest when the line only grew (or, once
// completed, lost nothing but blanks), else the whole line again after a carriage return, blanks
// over what it no longer holds. A completed line ends with a line feed.
void TranscriptScreen::bringLineTo(const std::string& line, bool completed) {
  std::string bytes;
  const bool grown = line.starts_with(shown_);
  const bool onlyBlanksLost =
      completed && shown_.starts_with(line) &&
      withoutTrailingBlanks(std::string_view(shown_).substr(line.size())).empty();
  if (grown) {
    bytes = line.substr(shown_.size());
  } else if (!onlyBlanksLost) {
    const std::size_t lost = widthOf(shown_) > widthOf(line) ? widthOf(shown_) - widthOf(line) : 0;
    bytes = "\r" + line + std::string(lost, ' ');
    if (lost > 0 && !completed) bytes += "\r" + line;
  }
  if (completed) {
    bytes += '\n';
    shown_.clear();
  } else {
    shown_ = line;
  }
  if (!bytes.empty()) output_.write(bytes);
}

}  // namespace leafturn::host
