#pragma once

#include "dialogue/JobSettings.h"
#include "dialogue/ResumePoint.h"
#include "textio/Console.h"
#include "textio/FaultCode.h"
#include "textio/KeyboardInput.h"
#include "textio/TextFileReader.h"

namespace leafturn {

// Tells the user about a fault and decides where the dialogue resumes: a printer write fault
// waits for the printer and goes back to the printer-ready prompt; every other fault waits at
// "? " (after the file-not-found line for a missing file), closes the file and starts over.
class FaultHandler {
 public:
  FaultHandler(Console& console, KeyboardInput& keyboard, TextFileReader& files,
               const JobSettings& settings)
      : console_(console), keyboard_(keyboard), files_(files), settings_(settings) {}

  ResumePoint handle(FaultCode code);

 private:
  ResumePoint awaitPrinter();
  void showMissingFile();
  ResumePoint awaitAndStartOver();

  Console& console_;
  KeyboardInput& keyboard_;
  TextFileReader& files_;
  const JobSettings& settings_;
};

}  // namespace leafturn
