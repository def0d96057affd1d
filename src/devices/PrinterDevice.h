#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "devices/PrinterCondition.h"

namespace leafturn {

// What a write to the printer device did: how many bytes, from the first, the device took, and
// when it stopped short, the condition for the first byte it did not take.
struct PrinterWrite {
  std::size_t accepted = 0;
  std::optional<PrinterCondition> condition;
};

// The printer of the first parallel port, as the machine offers it.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  // Opens the device for unchanged writing; false when it cannot be opened or no printer is there.
  virtual bool open() = 0;
  // Transfers the bytes in order; stops at the first byte that cannot be transferred.
  virtual PrinterWrite write(std::span<const std::uint8_t> bytes) = 0;
  // The name of the jobs that begin from now on, given while the device is open (a spooler
  // shows it; a port device ignores it).
  virtual void nameJobs(std::string_view title) = 0;
  // A job boundary: what was written so far is handed to the printer as one job (a spooler
  // needs this; a port device ignores it).
  virtual void endJob() = 0;
  // Abandons the job in progress, so that nothing of it is printed (a port device, which has
  // already sent every byte, ignores it).
  virtual void cancelJob() = 0;
  virtual void close() = 0;
};

}  // namespace leafturn
