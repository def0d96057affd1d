/*
 * Builds the console, printer, input, file reader and lister over one set of devices and lends
 * them out as references.
 */
#include "dialogue/TextIoLayer.h"

#include <utility>

namespace leafturn {

// The callbacks capture this, so the object must stay where it was built while input lives.
TextIoLayer::TextIoLayer(Devices machine, std::function<void()> atKeyWait, std::size_t stringSpace)
    : devices(machine),
      console(devices.screen),
      printer(devices.printer),
      input(
          console, devices.keyboard,
          [this, atKeyWait = std::move(atKeyWait)] {
            printer.endJob();
            if (atKeyWait) atKeyWait();
          },
          [this] { printer.endJob(); }),
      files(devices.fileSystem, stringSpace),
      lister(console, devices.fileSystem) {}

TextIo TextIoLayer::textIo() {
  return TextIo{console, input, files, printer, lister, devices.keyboard, devices.process};
}

}  // namespace leafturn
