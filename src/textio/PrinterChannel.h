#pragma once

#include <cstdint>

#include "textio/OutputChannel.h"
#include "textio/PrinterDevice.h"

namespace leafturn {

// The output stream to the printer: its own column, CR LF line ends, the automatic break after
// 80 printable bytes, one transfer per byte, and the device's conditions raised as faults.
class PrinterChannel final : public OutputChannel {
 public:
  explicit PrinterChannel(PrinterDevice& device);

  int column() const override;
  int width() const override;
  void endLine() override;
  void writeChar(std::uint8_t byte) override;

  // A job boundary (every wait for a key); nothing happens while the device is not open.
  void endJob();
  // Abandons the job in progress: nothing of it is printed where the device can still hold it.
  void cancelJob();
  // Closes the device if it was opened; sends nothing.
  void close();
  bool isOpen() const;

 private:
  void openIfClosed();
  int send(std::uint8_t byte, int fromColumn);
  void transfer(std::uint8_t byte);

  static constexpr int kWidth = 80;

  PrinterDevice& device_;
  int column_ = 0;
  bool isOpen_ = false;
};

}  // namespace leafturn
