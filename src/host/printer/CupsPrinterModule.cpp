#include "host/printer/CupsPrinterModule.h"

#include <filesystem>

namespace leafturn::host {

namespace {

constexpr const char* kCupsModule = "leafturn-cups.so";
constexpr const char* kPagesModule = "leafturn-pages.so";
constexpr const char* kCupsEntry = "leafturn_make_cups_printer";
constexpr const char* kPagesEntry = "leafturn_page_layout";

std::filesystem::path folderOf(const std::string& path) {
  return path.empty() ? std::filesystem::path{} : std::filesystem::path(path).parent_path();
}

std::string fileOf(const std::string& path) {
  return path.empty() ? kCupsModule : std::filesystem::path(path).filename().string();
}

}  // namespace

CupsPrinterModule::CupsPrinterModule(const std::string& path)
    : cups_(fileOf(path), InstalledModule::Need::Optional, folderOf(path)),
      pages_(kPagesModule, InstalledModule::Need::Required, folderOf(path)) {}

// The module stays loaded until the program ends: the printers it made run its code.
std::unique_ptr<PrinterDevice> CupsPrinterModule::makePrinter(CupsTimeouts timeouts,
                                                              CupsStop stop) {
  const auto entry = reinterpret_cast<Entry>(cups_.symbol(kCupsEntry));
  if (!entry) return nullptr;
  return std::unique_ptr<PrinterDevice>(
      entry(timeouts.connectMs, timeouts.silenceSeconds,
            PageLayoutSource{.context = &pages_, .load = loadPages}, stop));
}

std::vector<std::string> CupsPrinterModule::faults() const {
  std::vector<std::string> faults;
  for (const InstalledModule* module : {&cups_, &pages_}) {
    if (!module->fault().empty()) faults.push_back(module->fault());
  }
  return faults;
}

// Called from the CUPS module's frames: what the loading may throw (std::bad_alloc) ends the
// process here rather than unwind through the other runtime.
const PageLayoutEntry* CupsPrinterModule::loadPages(void* context) noexcept {
  return static_cast<const PageLayoutEntry*>(
      static_cast<InstalledModule*>(context)->symbol(kPagesEntry));
}

}  // namespace leafturn::host
