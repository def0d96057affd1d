#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "devices/PrinterDevice.h"

namespace leafturn::testing {

// A real printer device as the channel meets it, through the interface, with whether the channel
// holds it open: the open that succeeded and the close that followed, as the device saw them.
class WatchedPrinterDevice final : public PrinterDevice {
 public:
  explicit WatchedPrinterDevice(PrinterDevice& device) : device_(device) {}

  bool open() override {
    isOpen = device_.open();
    return isOpen;
  }
  bool countsCharacters() const override { return device_.countsCharacters(); }
  int columnsOf(char32_t character) const override { return device_.columnsOf(character); }
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override {
    return device_.write(bytes, encoding);
  }
  bool waitForRoom() override { return device_.waitForRoom(); }
  void markPageEnd() override { device_.markPageEnd(); }
  void nameJobs(std::string_view title) override { device_.nameJobs(title); }
  std::optional<PrinterCondition> endJob() override { return device_.endJob(); }
  std::optional<LostJob> lostJob(int count) override { return device_.lostJob(count); }
  void cancelJob() override { device_.cancelJob(); }
  void close() override {
    device_.close();
    isOpen = false;
  }

  bool isOpen = false;

 private:
  PrinterDevice& device_;
};

}  // namespace leafturn::testing
