#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/PrinterDevice.h"

namespace leafturn::testing {

// An in-memory printer: records every byte it accepts and each job handed over, and fails the
// transfers and opens it is told to.
class FakePrinterDevice : public PrinterDevice {
 public:
  bool open() override;
  bool countsCharacters() const override;
  int columnsOf(char32_t character) const override;
  PrinterWrite write(std::span<const std::uint8_t> run, TextEncoding encoding) override;
  bool waitForRoom() override;
  void markPageEnd() override;
  void nameJobs(std::string_view title) override;
  std::optional<PrinterCondition> endJob() override;
  std::optional<LostJob> lostJob(int count) override;
  void cancelJob() override;
  void close() override;

  // Each byte of a run is one transfer attempt; a run stops at the first that fails.
  // The first attempt to transfer the byte at `offset` of the printed stream (0-based: the
  // count of bytes accepted before it) reports `condition`; the byte is not recorded, and the
  // next attempt at the same offset transfers it. Each call adds one failing attempt.
  void failAtByte(std::size_t offset, PrinterCondition condition);
  // The device is full when it comes to the byte at `offset` of the printed stream: the write
  // stops there with no condition, and the byte goes through only after a wait for room that
  // first gives way `giveWays` times (waitForRoom says false), then says yes.
  void fullAtByte(std::size_t offset, int giveWays);
  // Every transfer from now on reports `condition`, until cleared with std::nullopt.
  void failEveryWrite(std::optional<PrinterCondition> condition);
  // The printer loses the job handed over as jobs[job] (0-based; it may be handed over later)
  // with `condition`, told at the first look at the jobs that covers it.
  void loseJob(std::size_t job, PrinterCondition condition = PrinterCondition::WriteFault);
  // The jobs handed over that the printer printed: neither lost nor cancelled after a lost one.
  std::vector<std::string> printedJobs() const;

  // A device that lays out its own pages: it counts characters, ideographs (from U+3000) two
  // columns each and combining accents (U+0300 to U+036F) none.
  bool countsCharacterColumns = false;
  // A spooler's printer: a transfer that fails drops the whole job in progress, and says so.
  bool dropsJobOnFault = false;
  // The condition the next job boundary with bytes in its job reports; the job is not kept.
  std::optional<PrinterCondition> refuseNextJob;
  int refuseOpens = 0;  // the next this many opens fail
  bool isOpen = false;
  int opens = 0;  // successful opens
  int refusedOpens = 0;
  int closes = 0;
  int jobBoundaries = 0;     // every endJob call, empty or not
  int cancelledJobs = 0;     // every cancelJob call; it drops the bytes since the boundary
  std::size_t attempts = 0;  // transfer attempts so far
  int writes = 0;            // write calls, one per run unless the device was full
  int roomWaits = 0;         // waitForRoom calls
  std::vector<TextEncoding> encodings;  // the encoding of each run
  std::string jobTitle;                 // the name given for the jobs from now on
  std::vector<std::string> jobTitles;   // the name of each job handed over
  std::string bytes;                    // every byte accepted, in order
  std::vector<std::string> jobs;  // the bytes of each job handed over (empty jobs are not kept)
  std::vector<int> looks;         // the count of each look at the jobs handed over
  // The count of bytes accepted when each page end was marked, of the bytes still kept.
  std::vector<std::size_t> pageEndMarks;

 private:
  void dropJobBytes();

  std::multimap<std::size_t, PrinterCondition> failures_;  // by offset in the printed stream
  std::size_t accepted_ = 0;  // every byte accepted, cancelled jobs' bytes too
  std::optional<PrinterCondition> failEvery_;
  std::map<std::size_t, int> fullAt_;  // give-ways left, by offset in the printed stream
  bool full_ = false;                  // a write stopped at a byte for want of room
  std::size_t jobStart_ = 0;
  std::map<std::size_t, PrinterCondition> losses_;  // by job, not yet told
  std::vector<bool> unprinted_;                     // by job: lost, or cancelled after one
  std::size_t watchedFrom_ = 0;                     // the jobs before it are no longer watched
};

}  // namespace leafturn::testing
