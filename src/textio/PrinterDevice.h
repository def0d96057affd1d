#pragma once

#include <cstdint>
#include <optional>

#include "textio/PrinterCondition.h"

namespace leafturn {

// The printer of the first parallel port, as the machine offers it.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  // Opens the device for unchanged writing; false when it cannot be opened or no printer is there.
  virtual bool open() = 0;
  // Transfers one byte; the condition when it could not be transferred.
  virtual std::optional<PrinterCondition> write(std::uint8_t byte) = 0;
  // A job boundary: what was written so far is handed to the printer as one job (a spooler
  // needs this; a port device ignores it).
  virtual void endJob() = 0;
  // Abandons the job in progress, so that nothing of it is printed (a port device, which has
  // already sent every byte, ignores it).
  virtual void cancelJob() = 0;
  virtual void close() = 0;
};

}  // namespace leafturn
