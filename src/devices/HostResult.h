#pragma once

#include <optional>

#include "devices/HostError.h"

namespace leafturn {

// The answer of a host query: a value, or the refusal or condition reported instead.
template <typename T>
struct HostResult {
  T value{};
  std::optional<HostError> error;

  static HostResult failed(HostError e) { return {T{}, e}; }
};

}  // namespace leafturn
