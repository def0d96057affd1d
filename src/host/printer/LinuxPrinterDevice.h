#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/PrinterDevice.h"
#include "host/printer/CupsPrinterModule.h"
#include "host/printer/CupsStop.h"
#include "host/printer/CupsTimeouts.h"
#include "host/printer/LpPortWait.h"

namespace leafturn::host {

// The Linux printer that stands for the first parallel port, chosen at each open until one
// succeeds: the CUPS scheduler's default destination when the scheduler answers and has one,
// else the parallel-port driver's node when it is a character device, else the USB printer's.
class LinuxPrinterDevice final : public PrinterDevice {
 public:
  // Without a path for the CUPS module, the installed one, looked for at the first open.
  explicit LinuxPrinterDevice(std::string parallelPort = kParallelPort,
                              std::string usbPort = kUsbPort, CupsTimeouts cups = {},
                              const std::string& cupsModule = {}, LpPortWait portWait = {});
  // The program's printer: the usual ports, waited for through `portWait`, and the installed
  // CUPS module, whose waits for a silent scheduler end early when `stop` says so.
  LinuxPrinterDevice(WriteWait& portWait, CupsStop stop);

  static constexpr const char* kParallelPort = "/dev/lp0";
  static constexpr const char* kUsbPort = "/dev/usb/lp0";

  bool open() override;
  bool countsCharacters() const override;
  int columnsOf(char32_t character) const override;
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override;
  bool waitForRoom() override;
  void markPageEnd() override;
  void nameJobs(std::string_view title) override;
  std::optional<PrinterCondition> endJob() override;
  std::optional<LostJob> lostJob(int count) override;
  void cancelJob() override;
  void close() override;

  // Why a module of the CUPS printer could not be used, a line each, for the program to tell
  // once the screen is put back.
  std::vector<std::string> moduleFaults() const;

 private:
  std::unique_ptr<PrinterDevice> choosePort() const;

  std::string parallelPort_;
  std::string usbPort_;
  CupsTimeouts cups_;
  CupsStop cupsStop_;
  LpPortWait portWait_;
  CupsPrinterModule cupsModule_;
  std::unique_ptr<PrinterDevice> chosen_;
};

}  // namespace leafturn::host
