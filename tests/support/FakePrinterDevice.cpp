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

PrinterWrite FakePrinterDevice::write(std::span<const std::uint8_t> run) {
  ++writes;
  PrinterWrite written;
  for (std::uint8_t byte : run) {
    EXPECT_TRUE(isOpen) << "byte " << int{byte} << " written to a closed printer";
    auto failure = failures_.find(attempts++);
    if (failure != failures_.end()) written.condition = failure->second;
    if (!written.condition) written.condition = failEvery_;
    if (written.condition) return written;
    bytes.push_back(static_cast<char>(byte));
    ++written.accepted;
  }
  return written;
}

void FakePrinterDevice::nameJobs(std::string_view title) {
  EXPECT_TRUE(isOpen) << "jobs named on a closed printer";
  jobTitle = title;
}

void FakePrinterDevice::endJob() {
  EXPECT_TRUE(isOpen) << "job ended on a closed printer";
  ++jobBoundaries;
  if (bytes.size() > jobStart_) {
    jobs.push_back(bytes.substr(jobStart_));
    jobTitles.push_back(jobTitle);
  }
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
