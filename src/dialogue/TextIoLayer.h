#pragma once

#include <cstddef>
#include <functional>

#include "devices/HostFileSystem.h"
#include "devices/KeyboardDevice.h"
#include "devices/PrinterDevice.h"
#include "devices/ProcessControl.h"
#include "devices/ScreenDevice.h"
#include "dialogue/TextIo.h"

namespace leafturn {

// The machine as the text I/O layer meets it.
struct Devices {
  ScreenDevice& screen;
  KeyboardDevice& keyboard;
  HostFileSystem& fileSystem;
  PrinterDevice& printer;
  ProcessControl& process;
};

// The text I/O layer built over the devices, with the program's one job-boundary rule: every
// question and every wait for a key hands what was printed to the printer as one job. The
// program and the tests' dialogue rig are wired by this one class.
class TextIoLayer {
 public:
  // `atKeyWait` runs at every wait for a key, after the job boundary; `stringSpace` is the line
  // reader's string space.
  explicit TextIoLayer(Devices machine, std::function<void()> atKeyWait = {},
                       std::size_t stringSpace = TextFileReader::kDefaultStringSpace);
  TextIoLayer(const TextIoLayer&) = delete;
  TextIoLayer& operator=(const TextIoLayer&) = delete;

  TextIo textIo();

  Devices devices;
  Console console;
  PrinterChannel printer;
  KeyboardInput input;
  TextFileReader files;
  DirectoryLister lister;
};

}  // namespace leafturn
