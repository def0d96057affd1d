#pragma once

#include <optional>
#include <string_view>

#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn::testing {

// The code of the Fault that `action` throws; nothing when it completes.
template <typename Action>
std::optional<FaultCode> faultOf(Action&& action) {
  try {
    action();
  } catch (const Fault& fault) {
    return fault.code();
  }
  return std::nullopt;
}

// The code of the fault that printing `text` as one line raises; nothing when it is printed.
inline std::optional<FaultCode> faultOf(PrinterChannel& channel, std::string_view text) {
  return faultOf([&] { channel.printItem(text, ItemSeparator::LineEnd); });
}

}  // namespace leafturn::testing
