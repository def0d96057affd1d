#include "textio/PrinterChannel.h"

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

// The column is stored only once every transfer of the byte has gone through, so a fault leaves
// it as it was before the byte.
void PrinterChannel::writeChar(std::uint8_t byte) {
  openIfClosed();
  int column = send(byte, column_);
  if (byte >= 32 && column >= kWidth) column = send(kCarriageReturn, column);
  column_ = column;
}

// Every CR already goes out as CR LF, so the line end's own LF is never transferred: a line end
// is exactly CR LF, also right after an automatic break.
void PrinterChannel::endLine() {
  openIfClosed();
  column_ = send(kCarriageReturn, column_);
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
}

int PrinterChannel::send(std::uint8_t byte, int fromColumn) {
  transfer(byte);
  if (byte == kCarriageReturn) transfer(kLineFeed);
  return columnAfter(byte, fromColumn);
}

void PrinterChannel::transfer(std::uint8_t byte) {
  if (auto condition = device_.write(byte)) throw Fault(faultCodeOf(*condition), "printer");
}

}  // namespace leafturn
