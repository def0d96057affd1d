#pragma once

#include <exception>

#include "textio/FaultCode.h"

namespace leafturn {

// A failing I/O operation throws this; only the dialogue's top level catches it.
class Fault : public std::exception {
 public:
  // `origin` names the operation that failed; it must be a string literal.
  Fault(FaultCode code, const char* origin) : code_(code), origin_(origin) {}

  FaultCode code() const { return code_; }
  const char* origin() const { return origin_; }
  const char* what() const noexcept override { return origin_; }

 private:
  FaultCode code_;
  const char* origin_;
};

}  // namespace leafturn
