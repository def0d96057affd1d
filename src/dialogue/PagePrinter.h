#pragma once

#include <cstdint>
#include <functional>

#include "dialogue/JobSettings.h"
#include "textio/PrinterChannel.h"
#include "textio/TextFileReader.h"

namespace leafturn {

// Cuts file number 1 into pages of `linesPerPage` lines and prints either the odd or the even
// ones, each full printed page ended by a form-feed line and each pass by one more. Each line is
// printed from the reader's view of it; skipped pages are read and dropped.
class PagePrinter {
 public:
  static constexpr int kFileNumber = 1;

  // `betweenLines` is called before each line is read: it may end the pass by throwing.
  PagePrinter(
      TextFileReader& files, PrinterChannel& printer, std::function<void()> betweenLines = [] {})
      : files_(files), printer_(printer), betweenLines_(std::move(betweenLines)) {}

  void printOddPages(const JobSettings& settings);
  void printEvenPages(const JobSettings& settings);

 private:
  bool printPage(const JobSettings& settings, double numberStep, int blanksAtEnd);
  bool skipPage(const JobSettings& settings);
  void startPass();
  void countLine();
  bool pageFull(const JobSettings& settings) const;
  void printPageNumberBlock(int blanks);
  void printFormFeedLine();

  TextFileReader& files_;
  PrinterChannel& printer_;
  std::function<void()> betweenLines_;
  std::int16_t lineCount_ = 0;
  double pageNumber_ = 0;
};

}  // namespace leafturn
