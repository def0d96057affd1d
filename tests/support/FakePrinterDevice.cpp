#include "support/FakePrinterDevice.h"

#include <gtest/gtest.h>

#include <utility>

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

bool FakePrinterDevice::countsCharacters() const {
  return countsCharacterColumns;
}

int FakePrinterDevice::columnsOf(char32_t character) const {
  if (character >= 0x0300 && character <= 0x036F) return 0;
  return character >= 0x3000 ? 2 : 1;
}

PrinterWrite FakePrinterDevice::write(std::span<const std::uint8_t> run, TextEncoding encoding) {
  ++writes;
  encodings.push_back(encoding);
  PrinterWrite written;
  for (std::uint8_t byte : run) {
    EXPECT_TRUE(isOpen) << "byte " << int{byte} << " written to a closed printer";
    ++attempts;
    auto failure = failures_.find(accepted_);
    if (failure != failures_.end()) {
      written.condition = failure->second;
      failures_.erase(failure);
    }
    if (!written.condition) written.condition = failEvery_;
    if (written.condition) return written;
    bytes.push_back(static_cast<char>(byte));
    ++accepted_;
    ++written.accepted;
  }
  return written;
}

void FakePrinterDevice::markPageEnd() {
  EXPECT_TRUE(isOpen) << "page end marked on a closed printer";
  pageEndMarks.push_back(bytes.size());
}

void FakePrinterDevice::nameJobs(std::string_view title) {
  EXPECT_TRUE(isOpen) << "jobs named on a closed printer";
  jobTitle = title;
}

std::optional<PrinterCondition> FakePrinterDevice::endJob() {
  EXPECT_TRUE(isOpen) << "job ended on a closed printer";
  ++jobBoundaries;
  std::optional<PrinterCondition> refused;
  if (bytes.size() > jobStart_ && refuseNextJob) {
    refused = std::exchange(refuseNextJob, std::nullopt);
    bytes.resize(jobStart_);
  } else if (bytes.size() > jobStart_) {
    jobs.push_back(bytes.substr(jobStart_));
    jobTitles.push_back(jobTitle);
  }
  jobStart_ = bytes.size();
  return refused;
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

void FakePrinterDevice::failAtByte(std::size_t offset, PrinterCondition condition) {
  failures_.emplace(offset, condition);
}

void FakePrinterDevice::failEveryWrite(std::optional<PrinterCondition> condition) {
  failEvery_ = condition;
}

}  // namespace leafturn::testing
