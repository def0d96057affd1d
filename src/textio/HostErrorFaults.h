#pragma once

#include "devices/HostError.h"
#include "textio/FaultCode.h"

namespace leafturn {

// The fault an open refused this way raises.
FaultCode openFaultCode(HostError error);
// The fault a failed read (or close) raises; a character device reports its own conditions.
FaultCode readFaultCode(HostError error, bool characterDevice);
// The fault a failed directory search or free-space query raises.
FaultCode driveFaultCode(HostError error);

}  // namespace leafturn
