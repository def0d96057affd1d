/*
 * Stands in front of the real printers: open settles on a CUPS printer or a port node, and later
 * calls are handed to that choice until close drops it. Writing, waiting for room and asking about
 * characters need a successful open first, while page ends, job calls and close do nothing when no
 * printer is chosen.
 */
#include "host/printer/LinuxPrinterDevice.h"

#include <sys/stat.h>

#include <utility>

#include "host/printer/LpPortPrinter.h"

namespace leafturn::host {

namespace {

// stat follows links, so a link to a device node counts; a missing path or a regular file does
// not.
bool isCharacterDevice(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

LinuxPrinterDevice::LinuxPrinterDevice(std::string parallelPort, std::string usbPort,
                                       CupsTimeouts cups, const std::string& cupsModule,
                                       LpPortWait portWait)
    : parallelPort_(std::move(parallelPort)),
      usbPort_(std::move(usbPort)),
      cups_(cups),
      portWait_(portWait),
      cupsModule_(cupsModule) {}

LinuxPrinterDevice::LinuxPrinterDevice(WriteWait& portWait, CupsStop stop)
    : LinuxPrinterDevice(kParallelPort, kUsbPort, {}, {}, {.wait = &portWait}) {
  // A delegating constructor can initialise no member itself, so the stop is set here, still ahead
  // of the first open that passes it on.
  cupsStop_ = stop;
}

// The user's chosen CUPS destination stands for the port redirected to a network printer,
// which takes precedence over the port itself. A CUPS module that is there but cannot be used
// is a printer that cannot be opened: the pages never go to a port in its place.
bool LinuxPrinterDevice::open() {
  std::unique_ptr<PrinterDevice> candidate = cupsModule_.makePrinter(cups_, cupsStop_);
  // Asked only after makePrinter, whose symbol lookup loads the module and records its fault;
  // before that first load it would be false.
  if (cupsModule_.faulty()) return false;
  if (!candidate || !candidate->open()) {
    candidate = choosePort();
    if (!candidate || !candidate->open()) return false;
  }
  // Kept only once opened, so a failed open leaves chosen_ as it was.
  chosen_ = std::move(candidate);
  return true;
}

bool LinuxPrinterDevice::countsCharacters() const {
  return chosen_->countsCharacters();
}

int LinuxPrinterDevice::columnsOf(char32_t character) const {
  return chosen_->columnsOf(character);
}

PrinterWrite LinuxPrinterDevice::write(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
  return chosen_->write(bytes, encoding);
}

bool LinuxPrinterDevice::waitForRoom() {
  return chosen_->waitForRoom();
}

void LinuxPrinterDevice::markPageEnd() {
  if (chosen_) chosen_->markPageEnd();
}

void LinuxPrinterDevice::nameJobs(std::string_view title) {
  if (chosen_) chosen_->nameJobs(title);
}

std::optional<PrinterCondition> LinuxPrinterDevice::endJob() {
  return chosen_ ? chosen_->endJob() : std::nullopt;
}

std::optional<LostJob> LinuxPrinterDevice::lostJob(int count) {
  return chosen_ ? chosen_->lostJob(count) : std::nullopt;
}

void LinuxPrinterDevice::cancelJob() {
  if (chosen_) chosen_->cancelJob();
}

void LinuxPrinterDevice::close() {
  if (!chosen_) return;
  chosen_->close();
  chosen_.reset();
}

std::vector<std::string> LinuxPrinterDevice::moduleFaults() const {
  return cupsModule_.faults();
}

// Goes by the node type alone: if the parallel node exists but will not open, the USB one is not
// tried in its place.
std::unique_ptr<PrinterDevice> LinuxPrinterDevice::choosePort() const {
  if (isCharacterDevice(parallelPort_)) {
    return std::make_unique<LpPortPrinter>(parallelPort_, portWait_);
  }
  if (isCharacterDevice(usbPort_)) return std::make_unique<LpPortPrinter>(usbPort_, portWait_);
  return nullptr;
}

}  // namespace leafturn::host
