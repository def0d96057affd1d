// The one symbol the CUPS printer module shows: the program finds it with dlsym. Like every
// call into the module, it lets no exception out (see CupsModulePrinter.h).
#include "host/printer/CupsModulePrinter.h"

extern "C" __attribute__((visibility("default"))) leafturn::PrinterDevice*
leafturn_make_cups_printer(int connectMs, double silenceSeconds) noexcept {
  return new leafturn::host::CupsModulePrinter(
      leafturn::host::CupsTimeouts{.connectMs = connectMs, .silenceSeconds = silenceSeconds});
}
