/*
 * Takes the printed stream byte by byte into memory and plays out the faults set up beforehand.
 * Both write and waitForRoom look these up by accepted_, which never goes back when a job is
 * dropped, so a cancelled job does not shift the offsets of later faults. The job in progress is
 * the tail of bytes from jobStart_ on: endJob copies it to jobs and moves the mark, while
 * dropJobBytes cuts it off. A failed EXPECT marks the test as failed, but the call still carries
 * on.
 */
#include "support/FakePrinterDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Checked before the attempt is counted, so a failure set for the same offset is reported only
    // once there is room.
    if (fullAt_.contains(accepted_)) {
      full_ = true;
      return written;
    }
    ++attempts;
    auto failure = failures_.find(accepted_);
    if (failure != failures_.end()) {
      written.condition = failure->second;
      // Erasing by iterator spends one entry: two failures set at offset 5 stop two attempts
      // there, and the third can pass.
      failures_.erase(failure);
    }
    if (!written.condition) written.condition = failEvery_;
    if (written.condition && dropsJobOnFault) {
      dropJobBytes();
      written.jobDropped = true;
    }
    if (written.condition) return written;
    bytes.push_back(static_cast<char>(byte));
    ++accepted_;
    ++written.accepted;
  }
  return written;
}

bool FakePrinterDevice::waitForRoom() {
  EXPECT_TRUE(full_) << "a wait for room after a write that was not cut short by it";
  ++roomWaits;
  auto full = fullAt_.find(accepted_);
  if (full == fullAt_.end()) return true;
  // With giveWays 2, two calls return false and the third clears the entry, letting the next write
  // pass this offset.
  if (full->second > 0) {
    --full->second;
    return false;
  }
  fullAt_.erase(full);
  full_ = false;
  return true;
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
  // Only a job with bytes uses up the refusal; an empty one leaves it for a later boundary.
  if (bytes.size() > jobStart_ && refuseNextJob) {
    refused = std::exchange(refuseNextJob, std::nullopt);
    dropJobBytes();
  } else if (bytes.size() > jobStart_) {
    jobs.push_back(bytes.substr(jobStart_));
    jobTitles.push_back(jobTitle);
    // Grows in step with jobs, so that a job's index is valid in both.
    unprinted_.push_back(false);
  }
  jobStart_ = bytes.size();
  return refused;
}

std::optional<LostJob> FakePrinterDevice::lostJob(int count) {
  EXPECT_TRUE(isOpen) << "jobs looked at on a closed printer";
  looks.push_back(count);
  const std::size_t last = static_cast<std::size_t>(count);
  // The start only moves forward: with 5 jobs and count 2 it becomes 3, and a later, larger count
  // does not bring jobs 0 to 2 back.
  watchedFrom_ = std::max(watchedFrom_, jobs.size() > last ? jobs.size() - last : 0);
  for (std::size_t job = watchedFrom_; job < jobs.size(); ++job) {
    auto loss = losses_.find(job);
    if (loss == losses_.end()) continue;
    const LostJob lost{.condition = loss->second,
                       .handedOverAfter = static_cast<int>(jobs.size() - 1 - job)};
    losses_.erase(loss);
    for (std::size_t cancelled = job; cancelled < jobs.size(); ++cancelled) {
      unprinted_[cancelled] = true;
    }
    // The jobs cancelled here are not watched again, so a loss set for one of them is never told.
    watchedFrom_ = jobs.size();
    return lost;
  }
  return std::nullopt;
}

void FakePrinterDevice::loseJob(std::size_t job, PrinterCondition condition) {
  // For a job already in the map, emplace keeps the earlier condition.
  losses_.emplace(job, condition);
}

std::vector<std::string> FakePrinterDevice::printedJobs() const {
  std::vector<std::string> printed;
  for (std::size_t job = 0; job < jobs.size(); ++job) {
    if (!unprinted_[job]) printed.push_back(jobs[job]);
  }
  return printed;
}

void FakePrinterDevice::cancelJob() {
  EXPECT_TRUE(isOpen) << "job cancelled on a closed printer";
  ++cancelledJobs;
  dropJobBytes();
}

// The page ends marked in the job's bytes go with them.
void FakePrinterDevice::dropJobBytes() {
  bytes.resize(jobStart_);
  std::erase_if(pageEndMarks, [this](std::size_t mark) { return mark >= jobStart_; });
}

void FakePrinterDevice::close() {
  EXPECT_TRUE(isOpen) << "printer closed while not open";
  isOpen = false;
  ++closes;
}

void FakePrinterDevice::failAtByte(std::size_t offset, PrinterCondition condition) {
  failures_.emplace(offset, condition);
}

void FakePrinterDevice::fullAtByte(std::size_t offset, int giveWays) {
  fullAt_[offset] = giveWays;
}

void FakePrinterDevice::failEveryWrite(std::optional<PrinterCondition> condition) {
  failEvery_ = condition;
}

}  // namespace leafturn::testing
