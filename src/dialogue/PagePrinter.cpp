#include "dialogue/PagePrinter.h"

#include <string>

namespace leafturn {

namespace {
constexpr int kBlanksOnFullPage = 27;
constexpr int kBlanksAtOddEnd = 28;
}  // namespace

void PagePrinter::printOddPages(const JobSettings& settings) {
  startPass();
  while (printPage(settings, 1, kBlanksAtOddEnd)) {
    printFormFeedLine();
    pageNumber_ += 1;  // the even page that is skipped next still counts
    lineCount_ = 0;
    if (!skipPage(settings)) break;
  }
  printFormFeedLine();
}

void PagePrinter::printEvenPages(const JobSettings& settings) {
  startPass();
  while (skipPage(settings) && printPage(settings, 2, kBlanksOnFullPage)) {
    lineCount_ = 0;
    printFormFeedLine();
  }
  printFormFeedLine();
}

// Prints lines until the page is full (true) or the file has ended (false). The number block is
// printed once for a full page and once more when the file ends on the same line.
bool PagePrinter::printPage(const JobSettings& settings, double numberStep, int blanksAtEnd) {
  while (!files_.atEnd(kFileNumber)) {
    betweenLines_();
    printer_.printItem(files_.readLine(kFileNumber), ItemSeparator::LineEnd);
    countLine();
    const bool full = pageFull(settings);
    const bool ended = files_.atEnd(kFileNumber);
    if (full || ended) pageNumber_ += numberStep;
    if (settings.numberPages() && full) printPageNumberBlock(kBlanksOnFullPage);
    if (settings.numberPages() && ended) printPageNumberBlock(blanksAtEnd);
    if (full) return true;
  }
  return false;
}

// Reads and drops lines until the page is full (true) or the file has ended (false).
bool PagePrinter::skipPage(const JobSettings& settings) {
  while (!files_.atEnd(kFileNumber)) {
    betweenLines_();
    files_.readLine(kFileNumber);
    countLine();
    if (pageFull(settings)) {
      lineCount_ = 0;
      return true;
    }
  }
  return false;
}

void PagePrinter::startPass() {
  lineCount_ = 0;
  pageNumber_ = 0;
}

// The count is 16 bits wide and wraps from 32767 to -32768 on a page that never fills.
void PagePrinter::countLine() {
  lineCount_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(lineCount_) + 1u);
}

// Exact comparison: a fractional page length never fills a page.
bool PagePrinter::pageFull(const JobSettings& settings) const {
  return static_cast<double>(lineCount_) == settings.linesPerPage;
}

void PagePrinter::printPageNumberBlock(int blanks) {
  printer_.printItem("", ItemSeparator::LineEnd);
  printer_.printItem(std::string(blanks, ' '), ItemSeparator::NextZone);
  printer_.printItem(pageNumber_, ItemSeparator::LineEnd);
}

void PagePrinter::printFormFeedLine() {
  printer_.printItem("\f", ItemSeparator::LineEnd);
}

}  // namespace leafturn
