// The one symbol the CUPS printer module shows: the program finds it with dlsym. Like every
// call into the module, it lets no exception out (see CupsModulePrinter.h): memory that runs out
// here ends the process.
#include "host/printer/CupsModulePrinter.h"

extern "C" __attribute__((visibility("default"))) leafturn::PrinterDevice*
leafturn_make_cups_printer(int connectMs, double silenceSeconds,
                           bool (*stopRequested)(void*) noexcept, void* stopContext) noexcept {
  // NOLINTNEXTLINE(bugprone-unhandled-exception-at-new): the end is meant, as said above.
  return new leafturn::host::CupsModulePrinter(
      leafturn::host::CupsTimeouts{.connectMs = connectMs, .silenceSeconds = silenceSeconds},
      leafturn::host::CupsStop{.requested = stopRequested, .context = stopContext});
}
