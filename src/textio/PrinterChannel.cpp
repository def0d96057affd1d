#include "textio/PrinterChannel.h"

#include <algorithm>
#include <cstring>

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
      return FaultCode::DeviceUnavailable;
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
  int column = column_;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t room = column < kWidth ? static_cast<std::size_t>(kWidth - column) : 0;
    const std::size_t printable = printableRun(text.substr(i), room);
    if (printable == 0) {
      column = encode(static_cast<std::uint8_t>(text[i++]), column, run_);
      continue;
    }
    // A printable byte only moves the column on, up to the break.
    run_.append(text.substr(i, printable));
    i += printable;
    column += static_cast<int>(printable);
    if (column >= kWidth) column = encode(kCarriageReturn, column, run_);
  }
  PrinterWrite written =
      device_.write(std::span(reinterpret_cast<const std::uint8_t*>(run_.data()), run_.size()));
  if (!written.condition) {
    column_ = column;
    return;
  }
  column_ = columnAfterSent(text, written.accepted);
  throw Fault(faultCodeOf(*written.condition), "printer");
}

// The column after the bytes of `text` that went out whole within the first `sent` bytes of
// its run.
int PrinterChannel::columnAfterSent(std::string_view text, std::size_t sent) const {
  std::string carried;
  int column = column_;
  for (char c : text) {
    carried.clear();
    int next = encode(static_cast<std::uint8_t>(c), column, carried);
    if (carried.size() > sent) break;
    sent -= carried.size();
    column = next;
  }
  return column;
}

void PrinterChannel::nameJobs(std::string_view title) {
  title_ = title;
  if (isOpen_) device_.nameJobs(title_);
}

void PrinterChannel::endJob() {
  if (isOpen_) device_.endJob();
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
  if (!title_.empty()) device_.nameJobs(title_);
}

}  // namespace leafturn
