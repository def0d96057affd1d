#include "host/printer/StateReasons.h"

#include <algorithm>

namespace leafturn::host {

namespace {

constexpr std::string_view kErrorSuffix = "-error";

bool isPaperOut(std::string_view reason) {
  for (std::string_view media : {"media-empty", "media-needed"}) {
    if (reason == media) return true;
    if (reason.size() == media.size() + kErrorSuffix.size() && reason.starts_with(media) &&
        reason.ends_with(kErrorSuffix)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<PrinterCondition> conditionOfReasons(std::string_view reasons) {
  std::optional<PrinterCondition> condition;
  while (!reasons.empty()) {
    const std::string_view reason = reasons.substr(0, reasons.find(','));
    reasons.remove_prefix(std::min(reasons.size(), reason.size() + 1));
    if (isPaperOut(reason)) return PrinterCondition::OutOfPaper;
    if (reason.ends_with(kErrorSuffix)) condition = PrinterCondition::WriteFault;
  }
  return condition;
}

}  // namespace leafturn::host
