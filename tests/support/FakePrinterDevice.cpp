#include "support/FakePrinterDevice.h"

#include <gtest/gtest.h>

namespace leafturn::testing {

bool FakePrinterDevice::open() {
  EXPECT_FALSE(isOpen) << "printer opened twice";
  if (refuseOpens > 0) {
    --refuseOpens;
    ++refusedOpens;
    return false;
  }
  isOpen = true;
  ++opens;
  return true;
}

std::optional<PrinterCondition> FakePrinterDevice::write(std::uint8_t byte) {
  EXPECT_TRUE(isOpen) << "byte " << int{byte} << " written to a closed printer";
  auto failure = failures_.find(attempts++);
  if (failure != failures_.end()) return failure->second;
  if (failEvery_) return failEvery_;
  bytes.push_back(static_cast<char>(byte));
  return std::nullopt;
}

void FakePrinterDevice::endJob() {
  EXPECT_TRUE(isOpen) << "job ended on a closed printer";
  ++jobBoundaries;
  if (bytes.size() > jobStart_) jobs.push_back(bytes.substr(jobStart_));
  jobStart_ = bytes.size();
}

void FakePrinterDevice::cancelJob() {
  EXPECT_TRUE(isOpen) << "job cancelled on a closed printer";
  ++cancelledJobs;
  bytes.resize(jobStart_);
}

void FakePrinterDevice::close() {
  EXPECT_TRUE(isOpen) << "printer closed while not open";
  isOpen = false;
  ++closes;
}

void FakePrinterDevice::failAttempt(std::size_t attempt, PrinterCondition condition) {
  failures_[attempt] = condition;
}

void FakePrinterDevice::failEveryWrite(std::optional<PrinterCondition> condition) {
  failEvery_ = condition;
}

}  // namespace leafturn::testing
