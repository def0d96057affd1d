/*
 * Stands in for whichever printer the host has. open() settles on the first of two port paths that
 * is a character device, or else on a CupsPrinter, and the other calls go to that device until
 * close() drops it. A write needs an open() that returned true before it, since only that fills
 * chosen_.
 */
#include "host/LinuxPrinterDevice.h"

#include <sys/stat.h>

#include <utility>

#include "host/CupsPrinter.h"
#include "host/LpPortPrinter.h"

namespace leafturn::host {

namespace {

bool isCharacterDevice(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

LinuxPrinterDevice::LinuxPrinterDevice(std::string parallelPort, std::string usbPort)
    : parallelPort_(std::move(parallelPort)), usbPort_(std::move(usbPort)) {}

bool LinuxPrinterDevice::open() {
  std::unique_ptr<PrinterDevice> candidate = choose();
  // A candidate that does not open is discarded and the failure returned at once; the next kind of
  // printer is not tried.
  if (!candidate->open()) return false;
  chosen_ = std::move(candidate);
  return true;
}

std::optional<PrinterCondition> LinuxPrinterDevice::write(std::uint8_t byte) {
  return chosen_->write(byte);
}

void LinuxPrinterDevice::endJob() {
  if (chosen_) chosen_->endJob();
}

void LinuxPrinterDevice::cancelJob() {
  if (chosen_) chosen_->cancelJob();
}

void LinuxPrinterDevice::close() {
  if (!chosen_) return;
  chosen_->close();
  chosen_.reset();
}

std::unique_ptr<PrinterDevice> LinuxPrinterDevice::choose() const {
  if (isCharacterDevice(parallelPort_)) return std::make_unique<LpPortPrinter>(parallelPort_);
  if (isCharacterDevice(usbPort_)) return std::make_unique<LpPortPrinter>(usbPort_);
  return std::make_unique<CupsPrinter>();
}

}  // namespace leafturn::host
