#include "textio/PrinterChannel.h"

#include <algorithm>
#include <cstring>

#include "charset/Utf8.h"
#include "textio/Fault.h"

namespace leafturn {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

FaultCode faultCodeOf(PrinterCondition condition) {
  switch (condition) {
    case PrinterCondition::NotReady:
      return FaultCode::DeviceTimeout;
    case PrinterCondition::WriteFault:
      return FaultCode::DeviceFault;
    case PrinterCondition::OutOfPaper:
      return FaultCode::OutOfPaper;
    case PrinterCondition::UnknownUnit:
    case PrinterCondition::Refused:
      return FaultCode::DeviceUnavailable;
    case PrinterCondition::AccessRefused:
      return FaultCode::PermissionDenied;
    case PrinterCondition::OtherFailure:
      break;
  }
  return FaultCode::DeviceIOError;
}

// The printable bytes at the start of `text`, at most `room` of them. Eight bytes at a time
// while none of them is a control byte (below 32).
std::size_t printableRun(std::string_view text, std::size_t room) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  const std::size_t limit = std::min(room, text.size());
  std::size_t count = 0;
  for (std::uint64_t word; count + sizeof word <= limit; count += sizeof word) {
    std::memcpy(&word, text.data() + count, sizeof word);
    if (((word - kEachByte * 32) & ~word & kEachByte * 0x80) != 0) break;
  }
  while (count < limit && static_cast<std::uint8_t>(text[count]) >= 32) ++count;
  return count;
}

int columnAfter(std::uint8_t byte, int column) {
  if (byte >= 32) return column + 1;
  if (byte == kCarriageReturn) return 0;
  if (byte == kBackspace) return column > 0 ? column - 1 : 0;
  return column;
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterDevice& device) : device_(device) {}

int PrinterChannel::column() const {
  return column_;
}

int PrinterChannel::width() const {
  return kWidth;
}

bool PrinterChannel::isOpen() const {
  return isOpen_;
}

// A byte goes out as itself, a CR as CR LF, and a printable byte that reaches the last column is
// followed by the break, CR LF. Returns the column after it.
int PrinterChannel::encode(std::uint8_t byte, int column, std::string& out) {
  out.push_back(static_cast<char>(byte));
  if (byte == kCarriageReturn) out.push_back(static_cast<char>(kLineFeed));
  column = columnAfter(byte, column);
  if (byte >= 32 && column >= kWidth) column = encode(kCarriageReturn, column, out);
  return column;
}

void PrinterChannel::writeChar(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  writeText(std::string_view(&c, 1));
}

// Every CR already goes out as CR LF, so the line end's own LF is never transferred: a line end
// is exactly CR LF, also right after an automatic break.
void PrinterChannel::endLine() {
  writeChar(kCarriageReturn);
}

// The whole text goes to the device as one run. The column is stored only for the bytes whose
// every transfer went through, so a fault leaves it as it was before the byte that failed.
void PrinterChannel::writeText(std::string_view text) {
  if (text.empty()) return;
  openIfClosed();
  run_.clear();
  const TextEncoding encoding = encodingOf(text);
  const int column = encoding == TextEncoding::Utf8 ? encodeCharacters(text, column_, run_)
                                                    : encodeBytes(text, column_, run_);
  PrinterWrite written = device_.write(
      std::span(reinterpret_cast<const std::uint8_t*>(run_.data()), run_.size()), encoding);
  if (!written.condition) {
    column_ = column;
    return;
  }
  column_ = columnAfterSent(text, encoding, written.accepted);
  throw Fault(faultCodeOf(*written.condition), "printer");
}

TextEncoding PrinterChannel::encodingOf(std::string_view text) const {
  return countsCharacters_ && isValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

// Appends the bytes of `text` as they go out, a column for each printable byte; returns the
// column after them.
int PrinterChannel::encodeBytes(std::string_view text, int column, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t room = column < kWidth ? static_cast<std::size_t>(kWidth - column) : 0;
    const std::size_t printable = printableRun(text.substr(i), room);
    if (printable == 0) {
      column = encode(static_cast<std::uint8_t>(text[i++]), column, out);
      continue;
    }
    // A printable byte only moves the column on, up to the break.
    out.append(text.substr(i, printable));
    i += printable;
    column += static_cast<int>(printable);
    if (column >= kWidth) column = encode(kCarriageReturn, column, out);
  }
  return column;
}

// The same for a text of valid UTF-8, a character at a time.
int PrinterChannel::encodeCharacters(std::string_view text, int column, std::string& out) const {
  for (std::size_t i = 0; i < text.size();) {
    i += encodeUnit(text.substr(i), TextEncoding::Utf8, column, out);
  }
  return column;
}

// Appends the first byte of `text`, or its first character when it is UTF-8, as it goes out,
// and moves `column` past it. Returns the bytes of `text` it took. The accents that combine
// with the character that reaches the last column stay with it, before the break.
std::size_t PrinterChannel::encodeUnit(std::string_view text, TextEncoding encoding, int& column,
                                       std::string& out) const {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (encoding == TextEncoding::Cp437 || lead < 32) {
    column = encode(lead, column, out);
    return 1;
  }
  std::size_t length = decodeUtf8(text).length;
  column += columnsAt(text);
  if (column >= kWidth) {
    while (length < text.size() && static_cast<std::uint8_t>(text[length]) >= 32 &&
           columnsAt(text.substr(length)) == 0) {
      length += decodeUtf8(text.substr(length)).length;
    }
  }
  out.append(text.substr(0, length));
  if (column >= kWidth) column = encode(kCarriageReturn, column, out);
  return length;
}

// The columns of the character at the start of a valid UTF-8 text on the device's line.
int PrinterChannel::columnsAt(std::string_view text) const {
  const Utf8Character character = decodeUtf8(text);
  return character.length == 1 ? 1 : device_.columnsOf(character.code);
}

// The column after the bytes or characters of `text` that went out whole within the first
// `sent` bytes of its run.
int PrinterChannel::columnAfterSent(std::string_view text, TextEncoding encoding,
                                    std::size_t sent) const {
  std::string carried;
  int column = column_;
  for (std::size_t i = 0; i < text.size();) {
    carried.clear();
    int next = column;
    const std::size_t taken = encodeUnit(text.substr(i), encoding, next, carried);
    if (carried.size() > sent) break;
    sent -= carried.size();
    column = next;
    i += taken;
  }
  return column;
}

void PrinterChannel::nameJobs(std::string_view title) {
  title_ = title;
  if (isOpen_) device_.nameJobs(title_);
}

void PrinterChannel::endJob() {
  if (!isOpen_) return;
  if (auto refused = device_.endJob()) throw Fault(faultCodeOf(*refused), "printer");
}

void PrinterChannel::cancelJob() {
  if (isOpen_) device_.cancelJob();
}

void PrinterChannel::close() {
  if (!isOpen_) return;
  device_.endJob();
  device_.close();
  isOpen_ = false;
}

void PrinterChannel::openIfClosed() {
  if (isOpen_) return;
  if (!device_.open()) throw Fault(FaultCode::DeviceUnavailable, "printer");
  isOpen_ = true;
  countsCharacters_ = device_.countsCharacters();
  if (!title_.empty()) device_.nameJobs(title_);
}

}  // namespace leafturn
