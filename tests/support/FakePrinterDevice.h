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
  void markPageEnd() override;
  void nameJobs(std::string_view title) override;
  std::optional<PrinterCondition> endJob() override;
  void cancelJob() override;
  void close() override;

  // Each byte of a run is one transfer attempt; a run stops at the first that fails.
  // The first attempt to transfer the byte at `offset` of the printed stream (0-based: the
  // count of bytes accepted before it) reports `condition`; the byte is not recorded, and the
  // next attempt at the same offset transfers it. Each call adds one failing attempt.
  void failAtByte(std::size_t offset, PrinterCondition condition);
  // Every transfer from now on reports `condition`, until cleared with std::nullopt.
  void failEveryWrite(std::optional<PrinterCondition> condition);

  // A device that lays out its own pages: it counts characters, ideographs (from U+3000) two
  // columns each and combining accents (U+0300 to U+036F) none.
  bool countsCharacterColumns = false;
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
  int writes = 0;            // write calls, one per run
  std::vector<TextEncoding> encodings;  // the encoding of each run
  std::string jobTitle;                 // the name given for the jobs from now on
  std::vector<std::string> jobTitles;   // the name of each job handed over
  std::string bytes;                    // every byte accepted, in order
  std::vector<std::string> jobs;  // the bytes of each job handed over (empty jobs are not kept)
  // The count of bytes accepted when each page end was marked.
  std::vector<std::size_t> pageEndMarks;

 private:
  std::multimap<std::size_t, PrinterCondition> failures_;  // by offset in the printed stream
  std::size_t accepted_ = 0;  // every byte accepted, cancelled jobs' bytes too
  std::optional<PrinterCondition> failEvery_;
  std::size_t jobStart_ = 0;
};

}  // namespace leafturn::testing
