#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "dialogue/JobSettings.h"
#include "textio/PrinterChannel.h"
#include "textio/TextFileReader.h"

namespace leafturn {

// Cuts file number 1 into pages of `linesPerPage` lines and prints either the odd or the even
// ones, each full printed page ended by a form-feed line and each pass by one more. The lines of
// a load go from the reader's buffer into the printer channel's held bytes, and the whole load's
// worth is sent before the reader loads again; skipped pages are only scanned. When a send is
// cut by a fault, the lines taken after the one being printed are given back to the reader, so
// that a pass started again reads on from there.
class PagePrinter {
 public:
  static constexpr int kFileNumber = 1;

  // `betweenLoads` is called after each send, before the reader loads again: it may end the pass
  // by throwing.
  PagePrinter(
      TextFileReader& files, PrinterChannel& printer, std::function<void()> betweenLoads = [] {})
      : files_(files), printer_(printer), betweenLoads_(std::move(betweenLoads)) {}

  void printOddPages(const JobSettings& settings);
  void printEvenPages(const JobSettings& settings);

 private:
  // Where the held bytes from `held` on came from: the reader's mark after the line they print,
  // or, for plain lines held together, the mark before them and their bytes in the load.
  struct Taken {
    std::size_t held;
    std::size_t mark;
    std::string_view plain;
  };

  bool printPage(const JobSettings& settings, double numberStep, int blanksAtEnd);
  bool skipPage(const JobSettings& settings);
  void startPass();
  void endPass();
  bool nextLine(std::string_view& line);
  bool atEnd();
  void sendHeld();
  void takeBack(std::size_t firstNotTaken);
  static std::size_t markAfter(const Taken& taken, std::size_t held);
  static std::size_t lineLength(std::string_view plain, std::size_t at, std::size_t end);
  std::size_t printLinesInLoad(const JobSettings& settings);
  void markPrinting();
  void countLines(std::size_t lines);
  std::size_t linesToFill(const JobSettings& settings) const;
  bool pageFull(const JobSettings& settings) const;
  void printPageNumberBlock(int blanks);
  void printFormFeedLine();

  TextFileReader& files_;
  PrinterChannel& printer_;
  std::function<void()> betweenLoads_;
  std::vector<Taken> taken_;
  std::int16_t lineCount_ = 0;
  double pageNumber_ = 0;
};

}  // namespace leafturn
