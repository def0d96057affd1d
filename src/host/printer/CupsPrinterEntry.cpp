// The one symbol the CUPS printer module shows: the program finds it with dlsym.
#include "host/printer/CupsPrinter.h"

extern "C" __attribute__((visibility("default"))) leafturn::PrinterDevice*
leafturn_make_cups_printer(int connectMs, double silenceSeconds) {
  return new leafturn::host::CupsPrinter(
      leafturn::host::CupsTimeouts{.connectMs = connectMs, .silenceSeconds = silenceSeconds});
}
