// The two symbols the CUPS printer module shows: its entry, which the program finds with dlsym,
// and the build it was made by, which the program compares with its own. Like every call into
// the module, the entry lets no exception out (see CupsModulePrinter.h): memory that runs out
// here ends the process.
#include <type_traits>

#include "host/printer/CupsModulePrinter.h"
#include "host/printer/CupsPrinterModule.h"

extern "C" __attribute__((visibility("default"))) leafturn::PrinterDevice*
leafturn_make_cups_printer(int connectMs, double silenceSeconds,
                           leafturn::host::PageLayoutSource pages,
                           leafturn::host::CupsStop stop) noexcept {
  // The program calls it as this type, found by its name alone.
  static_assert(std::is_same_v<decltype(&leafturn_make_cups_printer),
                               leafturn::host::CupsPrinterModule::Entry>);
  // NOLINTNEXTLINE(bugprone-unhandled-exception-at-new): the end is meant, as said above.
  return new leafturn::host::CupsModulePrinter(
      leafturn::host::CupsTimeouts{.connectMs = connectMs, .silenceSeconds = silenceSeconds}, pages,
      stop);
}

extern "C" __attribute__((visibility("default"))) const char leafturn_module_build[] =
    LEAFTURN_BUILD;
