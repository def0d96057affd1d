/*
 * Walks the list front to back, returning at once on paper out but only noting other errors, since
 * paper out may still follow.
 */
#include "host/printer/StateReasons.h"

#include <algorithm>

namespace leafturn::host {

namespace {

constexpr std::string_view kErrorSuffix = "-error";

bool isPaperOut(std::string_view reason) {
  constexpr std::string_view kMedia[] = {"media-empty", "media-needed"};
  return std::ranges::any_of(kMedia, [reason](std::string_view media) {
    // The length test refuses longer keywords that merely begin and end alike: "media-empty-error"
    // is exactly 11 + 6 characters.
    return reason == media || (reason.size() == media.size() + kErrorSuffix.size() &&
                               reason.starts_with(media) && reason.ends_with(kErrorSuffix));
  });
}

}  // namespace

std::optional<PrinterCondition> conditionOfReasons(std::string_view reasons) {
  std::optional<PrinterCondition> condition;
  while (!reasons.empty()) {
    const std::string_view reason = reasons.substr(0, reasons.find(','));
    // The last reason has no comma after it, so min keeps the cut within the view.
    reasons.remove_prefix(std::min(reasons.size(), reason.size() + 1));
    if (isPaperOut(reason)) return PrinterCondition::OutOfPaper;
    if (reason.ends_with(kErrorSuffix)) condition = PrinterCondition::WriteFault;
  }
  return condition;
}

}  // namespace leafturn::host
