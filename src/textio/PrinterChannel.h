#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/OutputChannel.h"
#include "textio/PrinterDevice.h"

namespace leafturn {

// The output stream to the printer: its own column, CR LF line ends, the automatic break after
// 80 printable bytes, each text handed to the device as one run of bytes, and the device's
// conditions raised as faults.
class PrinterChannel final : public OutputChannel {
 public:
  explicit PrinterChannel(PrinterDevice& device);

  int column() const override;
  int width() const override;
  void endLine() override;
  void writeChar(std::uint8_t byte) override;
  void writeText(std::string_view text) override;

  // The name of the jobs from now on (bytes of the program's own text), kept across opens.
  void nameJobs(std::string_view title);

  // A job boundary (every wait for a key); nothing happens while the device is not open.
  void endJob();
  // Abandons the job in progress: nothing of it is printed where the device can still hold it.
  void cancelJob();
  // Closes the device if it was opened; sends nothing.
  void close();
  bool isOpen() const;

 private:
  void openIfClosed();
  static int encode(std::uint8_t byte, int column, std::string& out);
  int columnAfterSent(std::string_view text, std::size_t sent) const;

  static constexpr int kWidth = 80;

  PrinterDevice& device_;
  int column_ = 0;
  bool isOpen_ = false;
  std::string title_;
  std::string run_;  // the bytes of the text being written, kept to reuse its storage
};

}  // namespace leafturn
