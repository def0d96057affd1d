#pragma once

#include "devices/KeyboardDevice.h"
#include "devices/ProcessControl.h"
#include "textio/Console.h"
#include "textio/PrinterChannel.h"

namespace leafturn {

// What a pass looks at between two of its loads, the reader between two bytes of a device that
// may never end, and the printer channel while a printer keeps a write waiting: the signals that
// came meanwhile and the break key. The break stops the pass there: its print job is cancelled,
// so that nothing of the cut pass is printed, and "*Break*" is written at the cursor; the
// program then ends as after a break at a question. Every other key typed meanwhile stays for
// the next question.
class PassWatch {
 public:
  PassWatch(Console& console, KeyboardDevice& keyboard, PrinterChannel& printer,
            ProcessControl& process)
      : console_(console), keyboard_(keyboard), printer_(printer), process_(process) {}

  // Throws BreakRequested after the break key, SessionEnded after an ending signal.
  void actOnBreakAndSignals();

 private:
  Console& console_;
  KeyboardDevice& keyboard_;
  PrinterChannel& printer_;
  ProcessControl& process_;
};

}  // namespace leafturn
