#include "host/printer/CupsPrinterModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace leafturn::host {

namespace {

constexpr const char* kModuleName = "leafturn-cups.so";
constexpr const char* kEntryName = "leafturn_make_cups_printer";

std::filesystem::path programFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace

CupsPrinterModule::CupsPrinterModule(std::string path) : path_(std::move(path)) {}

std::string CupsPrinterModule::installedPath() {
  const std::filesystem::path folder = programFolder();
  const std::filesystem::path beside = folder / kModuleName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  return (folder / LEAFTURN_MODULE_FOLDER / kModuleName).lexically_normal();
}

// The module stays loaded until the program ends: the printers it made run its code.
std::unique_ptr<PrinterDevice> CupsPrinterModule::makePrinter(CupsTimeouts timeouts,
                                                              CupsStop stop) {
  if (!loaded_) {
    loaded_ = true;
    if (path_.empty()) path_ = installedPath();
    if (void* module = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      entry_ = reinterpret_cast<Entry>(::dlsym(module, kEntryName));
    }
  }
  if (!entry_) return nullptr;
  return std::unique_ptr<PrinterDevice>(
      entry_(timeouts.connectMs, timeouts.silenceSeconds, stop.requested, stop.context));
}

}  // namespace leafturn::host
