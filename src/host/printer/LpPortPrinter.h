#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "devices/PrinterDevice.h"
#include "host/printer/LpPortWait.h"

namespace leafturn::host {

// A printer port device node (/dev/lp0, /dev/usb/lp0), written a whole run per write(2) where it
// takes it. The node is written without blocking: a port that is full is waited for through the
// program's wait, so that keys and signals still count, and one that takes nothing for the
// timeout is a printer off line.
class LpPortPrinter final : public PrinterDevice {
 public:
  explicit LpPortPrinter(std::string path, LpPortWait waiting = {});
  ~LpPortPrinter() override;
  LpPortPrinter(const LpPortPrinter&) = delete;
  LpPortPrinter& operator=(const LpPortPrinter&) = delete;

  bool open() override;
  bool countsCharacters() const override { return false; }
  int columnsOf(char32_t) const override { return 1; }
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override;
  bool waitForRoom() override;
  void markPageEnd() override {}
  void nameJobs(std::string_view) override {}
  std::optional<PrinterCondition> endJob() override { return std::nullopt; }
  void cancelJob() override {}
  void close() override;

 private:
  using Clock = std::chrono::steady_clock;

  std::optional<PrinterCondition> stalled(bool despiteRoom);
  WriteWait::End waitUntil(int fd, std::chrono::milliseconds limit) const;
  std::optional<std::uint8_t> portStatus() const;

  std::string path_;
  LpPortWait waiting_;
  int fd_ = -1;
  std::optional<Clock::time_point> stalledSince_;  // the port has taken nothing since
  bool roomSaid_ = false;  // the last wait ended because the port's poll said room
  bool pollLies_ = false;  // the port's poll says room where its write finds none
};

}  // namespace leafturn::host
