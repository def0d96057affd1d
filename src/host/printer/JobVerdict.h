#pragma once

#include <cups/cups.h>

#include <chrono>
#include <optional>

#include "devices/PrinterCondition.h"

namespace leafturn::host {

// What the scheduler makes of a job whose document it has taken, watched until it is completed
// or for at most `wait`: a job it aborts (no filter leads to the printer's formats, the backend
// or the printer refuses the document), cancels or stops is a printer that is not on line. A job
// still pending or processing when the wait is over is left to the printer.
std::optional<PrinterCondition> jobVerdict(http_t* http, int job, std::chrono::milliseconds wait);

}  // namespace leafturn::host
