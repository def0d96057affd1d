#pragma once

#include <string>

#include "textio/PrinterDevice.h"

namespace leafturn::host {

// A printer port device node (/dev/lp0, /dev/usb/lp0), written a whole run per write(2).
class LpPortPrinter final : public PrinterDevice {
 public:
  explicit LpPortPrinter(std::string path);
  ~LpPortPrinter() override;
  LpPortPrinter(const LpPortPrinter&) = delete;
  LpPortPrinter& operator=(const LpPortPrinter&) = delete;

  bool open() override;
  PrinterWrite write(std::span<const std::uint8_t> bytes) override;
  void nameJobs(std::string_view) override {}
  void endJob() override {}
  void cancelJob() override {}
  void close() override;

 private:
  std::optional<std::uint8_t> portStatus() const;

  std::string path_;
  int fd_ = -1;
};

}  // namespace leafturn::host
