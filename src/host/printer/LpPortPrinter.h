#pragma once

#include <string>

#include "devices/PrinterDevice.h"

namespace leafturn::host {

// A printer port device node (/dev/lp0, /dev/usb/lp0), written a whole run per write(2).
class LpPortPrinter final : public PrinterDevice {
 public:
  explicit LpPortPrinter(std::string path);
  ~LpPortPrinter() override;
  LpPortPrinter(const LpPortPrinter&) = delete;
  LpPortPrinter& operator=(const LpPortPrinter&) = delete;

  bool open() override;
  bool countsCharacters() const override { return false; }
  int columnsOf(char32_t) const override { return 1; }
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override;
  void markPageEnd() override {}
  void nameJobs(std::string_view) override {}
  std::optional<PrinterCondition> endJob() override { return std::nullopt; }
  void cancelJob() override {}
  void close() override;

 private:
  std::optional<std::uint8_t> portStatus() const;

  std::string path_;
  int fd_ = -1;
};

}  // namespace leafturn::host
