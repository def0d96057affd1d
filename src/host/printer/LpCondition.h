#pragma once

#include <cstdint>
#include <optional>

#include "devices/PrinterCondition.h"

namespace leafturn::host {

// What a failed write to a Linux printer port means: first the port's status byte (from
// LPGETSTATUS, when the driver could give it), then the errno of the write.
PrinterCondition lpCondition(std::optional<std::uint8_t> status, int error);

}  // namespace leafturn::host
