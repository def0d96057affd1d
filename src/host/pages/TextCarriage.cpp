#include "host/pages/TextCarriage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "charset/Cp437.h"
#include "charset/Utf8.h"
#include "host/pages/CharacterColumns.h"

namespace leafturn::host {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kVerticalTab = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr int kTabStop = 8;

char32_t cp437Character(std::uint8_t byte) {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> characters{};
    for (std::size_t b = 0; b < characters.size(); ++b) {
      characters[b] = decodeUtf8(kCp437Utf8[b]).code;
    }
    return characters;
  }();
  return table[byte];
}

}  // namespace

TextCarriage::TextCarriage(SheetHandler eject, PageEnds pageEnds)
    : eject_(std::move(eject)), pageEnds_(pageEnds) {}

bool TextCarriage::print(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return printUtf8(bytes);
  if (!printCp437(pending_)) return false;
  pending_.clear();
  return printCp437(bytes);
}

void TextCarriage::markPageEnd() {
  pageEndNext_ = true;
}

bool TextCarriage::finish() {
  if (!printCp437(pending_)) return false;
  pending_.clear();
  return sheet_.lines.empty() || eject();
}

bool TextCarriage::printCp437(std::string_view bytes) {
  return std::ranges::all_of(
      bytes, [this](char byte) { return printByte(static_cast<std::uint8_t>(byte)); });
}

// A character cut by the end of the run is finished by the next UTF-8 run; a byte that begins
// no character, or one whose character breaks off, prints as its code page 437 character.
bool TextCarriage::printUtf8(std::string_view bytes) {
  std::string joined;
  if (!pending_.empty()) {
    joined = std::exchange(pending_, {});
    joined.append(bytes);
    bytes = joined;
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      if (!printByte(lead)) return false;
      ++i;
      continue;
    }
    const std::size_t length = utf8Prefix(bytes.substr(i));
    if (length > 0 && length == utf8SequenceLength(lead)) {
      printCharacter(decodeUtf8(bytes.substr(i)).code);
      i += length;
    } else if (i + length == bytes.size() && length > 0) {
      pending_.assign(bytes.substr(i));
      return true;
    } else {
      printCharacter(cp437Character(lead));
      ++i;
    }
  }
  return true;
}

// How many bytes at the start of `bytes` belong to the UTF-8 sequence its lead begins, up to
// its full length; 0 when the lead begins none.
std::size_t TextCarriage::utf8Prefix(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const std::size_t length = std::min(utf8SequenceLength(lead), bytes.size());
  if (length == 0) return 0;
  std::size_t k = 1;
  while (k < length && continuesUtf8(lead, k, static_cast<std::uint8_t>(bytes[k]))) ++k;
  return k;
}

bool TextCarriage::printByte(std::uint8_t byte) {
  if (byte < 32) return control(byte);
  // A letter, digit or sign of ASCII that fits the line goes straight on it.
  if (byte > 32 && byte < 127 && column_ < kColumns) {
    if (sheet_.lines.size() <= row_) sheet_.lines.resize(row_ + 1);
    sheet_.lines[row_].place(column_++, byte, 1);
    return true;
  }
  printCharacter(cp437Character(byte));
  return true;
}

bool TextCarriage::control(std::uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      column_ = 0;
      break;
    case kLineFeed:
      ++row_;
      break;
    case kFormFeed:
      return formFeed();
    case kVerticalTab:
      lineBreak();
      break;
    case kTab:
      column_ = std::min((column_ / kTabStop + 1) * kTabStop, kColumns);
      break;
    case kBackspace:
      column_ = std::max(column_ - 1, 0);
      break;
    default:
      break;
  }
  return true;
}

// A space strikes nothing, so it never wipes out what stands in its column.
void TextCarriage::printCharacter(char32_t character) {
  const int columns = characterColumns(character);
  if (columns > 0 && column_ + columns > kColumns) {
    ++row_;
    column_ = 0;
  }
  if (character == U' ') {
    ++column_;
    return;
  }
  if (sheet_.lines.size() <= row_) sheet_.lines.resize(row_ + 1);
  PrintedLine& line = sheet_.lines[row_];
  if (columns == 0) {
    line.combine(column_, character);
  } else {
    line.place(column_, character, columns);
    column_ += columns;
  }
}

// With marked page ends, a form feed that ejects nothing is one more line break like a vertical
// tab, so a file's line that holds only a form feed prints as an empty line.
bool TextCarriage::formFeed() {
  if (pageEnds_ == PageEnds::Marked ? std::exchange(pageEndNext_, false) : atEmptyLine()) {
    return eject();
  }
  lineBreak();
  return true;
}

// A vertical tab, or a form feed that keeps the sheet: with marked page ends nothing happens at
// the start of an empty line, whose own line end follows.
void TextCarriage::lineBreak() {
  if (pageEnds_ == PageEnds::Marked && atEmptyLine()) return;
  endLine();
}

// Nothing stands on the printed line and the carriage is at its start: where the form feed of a
// page's end comes, on a line of its own.
bool TextCarriage::atEmptyLine() const {
  return column_ == 0 && (sheet_.lines.size() <= row_ || sheet_.lines[row_].width() == 0);
}

// A form feed or vertical tab inside a line only ends it: the sheet keeps the rest of its page.
void TextCarriage::endLine() {
  ++row_;
  column_ = 0;
}

// The paper moves to the top of the next sheet and the carriage to the first column.
bool TextCarriage::eject() {
  const bool taken = eject_(sheet_);
  sheet_.lines.clear();
  row_ = 0;
  column_ = 0;
  return taken;
}

}  // namespace leafturn::host
