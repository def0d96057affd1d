#pragma once

#include "devices/KeyboardDevice.h"
#include "devices/ProcessControl.h"
#include "textio/Console.h"
#include "textio/DirectoryLister.h"
#include "textio/KeyboardInput.h"
#include "textio/PrinterChannel.h"
#include "textio/TextFileReader.h"

namespace leafturn {

// The parts of the text I/O layer that the dialogue drives, built once by the program entry.
struct TextIo {
  Console& console;
  KeyboardInput& input;
  TextFileReader& files;
  PrinterChannel& printer;
  DirectoryLister& lister;
  KeyboardDevice& keyboard;  // the key wait of the final stop reads it directly
  ProcessControl& process;
};

}  // namespace leafturn
