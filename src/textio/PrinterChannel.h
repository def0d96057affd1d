#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/PrinterDevice.h"
#include "textio/OutputChannel.h"

namespace leafturn {

// The output stream to the printer: its own column, CR LF line ends, the automatic break after
// 80 columns, each text handed to the device as one run of bytes, and the device's conditions
// raised as faults. A column is a printable byte; on a device that lays out its own pages, a
// text that is valid UTF-8 counts its characters instead, by the columns each takes there, so
// that the break comes after the 80th and never inside a character.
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

  // A job boundary (every wait for a key); nothing happens while the device is not open. A job
  // the printer refused is raised as a fault.
  void endJob();
  // Abandons the job in progress: nothing of it is printed where the device can still hold it.
  void cancelJob();
  // Closes the device if it was opened; sends nothing.
  void close();
  bool isOpen() const;

 private:
  void openIfClosed();
  static int encode(std::uint8_t byte, int column, std::string& out);
  static int encodeBytes(std::string_view text, int column, std::string& out);
  int encodeCharacters(std::string_view text, int column, std::string& out) const;
  std::size_t encodeUnit(std::string_view text, TextEncoding encoding, int& column,
                         std::string& out) const;
  int columnsAt(std::string_view text) const;
  int columnAfterSent(std::string_view text, TextEncoding encoding, std::size_t sent) const;
  TextEncoding encodingOf(std::string_view text) const;

  static constexpr int kWidth = 80;

  PrinterDevice& device_;
  int column_ = 0;
  bool isOpen_ = false;
  bool countsCharacters_ = false;  // the open device counts characters
  std::string title_;
  std::string run_;  // the bytes of the text being written, kept to reuse its storage
};

}  // namespace leafturn
