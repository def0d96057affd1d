#pragma once

#include <memory>
#include <string>

#include "devices/PrinterDevice.h"
#include "host/printer/CupsStop.h"
#include "host/printer/CupsTimeouts.h"

namespace leafturn::host {

// The CUPS printer lives in a module of its own, loaded the first time a printer is looked
// for, so that a session that never prints, --help and --version never map libcups and the
// page layout libraries. A module or library that cannot be loaded counts as no CUPS printer.
class CupsPrinterModule {
 public:
  // An empty path is the installed module, looked for when it is first loaded: a session that
  // never prints does not even look.
  explicit CupsPrinterModule(std::string path = {});

  // A new CUPS printer, or nothing when the module cannot be loaded.
  std::unique_ptr<PrinterDevice> makePrinter(CupsTimeouts timeouts, CupsStop stop = {});

  // Beside the program in a build tree, else in the program's library folder.
  static std::string installedPath();

 private:
  using Entry = PrinterDevice* (*)(int connectMs, double silenceSeconds,
                                   bool (*stopRequested)(void*) noexcept, void* stopContext);

  std::string path_;
  bool loaded_ = false;  // tried already: a module that failed to load is not tried again
  Entry entry_ = nullptr;
};

}  // namespace leafturn::host
