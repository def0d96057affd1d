#pragma once

#include "textio/Console.h"
#include "textio/DirectoryLister.h"
#include "textio/HostFileSystem.h"
#include "textio/KeyboardDevice.h"
#include "textio/KeyboardInput.h"
#include "textio/PrinterChannel.h"
#include "textio/ProcessControl.h"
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
  HostFileSystem& fileSystem;  // qualifies the file name that names the printer jobs
};

}  // namespace leafturn
