#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/PrinterDevice.h"
#include "host/pages/PageLayoutEntry.h"
#include "host/printer/CupsStop.h"
#include "host/printer/CupsTimeouts.h"
#include "host/printer/InstalledModule.h"

namespace leafturn::host {

// The CUPS printer lives in a module of its own, loaded the first time a printer is looked
// for, so that a session that never prints, --help and --version never map libcups; the page
// layout is another, loaded at the first job for a queue that is not raw, so that raw printing
// never maps Cairo, Pango or fontconfig. Both come from the program's module folder (see
// ModuleFolder.h) and must be of its build. A CUPS module that is not there counts as no CUPS
// printer; one that is there and cannot be used, and a page layout module that cannot be used,
// are faults of the printer.
class CupsPrinterModule {
 public:
  // What the CUPS module's leafturn_make_cups_printer is.
  using Entry = PrinterDevice* (*)(int connectMs, double silenceSeconds, PageLayoutSource pages,
                                   CupsStop stop) noexcept;

  // An empty path is the installed module, looked for when it is first loaded: a session that
  // never prints does not even look. The page layout module is looked for beside it.
  explicit CupsPrinterModule(const std::string& path = {});
  CupsPrinterModule(const CupsPrinterModule&) = delete;
  CupsPrinterModule& operator=(const CupsPrinterModule&) = delete;

  // A new CUPS printer, or nothing when the module is not there or cannot be used.
  std::unique_ptr<PrinterDevice> makePrinter(CupsTimeouts timeouts, CupsStop stop = {});
  // The CUPS module is there and cannot be used: the printer is faulty, not missing.
  bool faulty() const { return !cups_.fault().empty(); }
  // Why each module that is there could not be used, a line each.
  std::vector<std::string> faults() const;

 private:
  static const PageLayoutEntry* loadPages(void* context) noexcept;

  InstalledModule cups_;
  InstalledModule pages_;
};

}  // namespace leafturn::host
