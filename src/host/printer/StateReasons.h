#pragma once

#include <optional>
#include <string_view>

#include "devices/PrinterCondition.h"

namespace leafturn::host {

// What a queue's printer-state-reasons (a comma-separated keyword list such as
// "media-empty-error,toner-low-warning") say about printing now. Only reasons at the error
// level stop a pass: an empty or missing tray without a suffix or with "-error" is paper out
// (it wins over any other), any other "-error" reason a printer that is not on line. A "-report"
// or "-warning" reason, and any other reason without a suffix ("connecting-to-device",
// "paused"), lets the job print.
std::optional<PrinterCondition> conditionOfReasons(std::string_view reasons);

}  // namespace leafturn::host
