#pragma once

#include "devices/KeyboardDevice.h"
#include "devices/ProcessControl.h"
#include "textio/Console.h"
#include "textio/PrinterChannel.h"
#include "textio/TextFileReader.h"

namespace leafturn {

// The ways the program ends, all with exit status 0: the orderly end of the dialogue, and the
// stop after a fault no handler takes or after the break key. Each leaves by throwing
// ProgramFinished, which the dialogue's top level turns into its return value.
class ProgramEnd {
 public:
  ProgramEnd(Console& console, KeyboardDevice& keyboard, TextFileReader& files,
             PrinterChannel& printer, ProcessControl& process)
      : console_(console),
        keyboard_(keyboard),
        files_(files),
        printer_(printer),
        process_(process) {}

  // Closes every file and the printer and shows nothing more.
  [[noreturn]] void endProgram();
  // Closes every file and the printer, then, at the console only, waits for one key.
  [[noreturn]] void stop();

 private:
  void closeEverything();
  void awaitKey();
  [[noreturn]] void finish();

  Console& console_;
  KeyboardDevice& keyboard_;
  TextFileReader& files_;
  PrinterChannel& printer_;
  ProcessControl& process_;
};

}  // namespace leafturn
