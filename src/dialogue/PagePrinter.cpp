#include "dialogue/PagePrinter.h"

#include <algorithm>
#include <iterator>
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
  endPass();
}

void PagePrinter::printEvenPages(const JobSettings& settings) {
  startPass();
  while (skipPage(settings) && printPage(settings, 2, kBlanksOnFullPage)) {
    lineCount_ = 0;
    printFormFeedLine();
  }
  printFormFeedLine();
  endPass();
}

// Prints lines until the page is full (true) or the file has ended (false). The number block is
// printed once for a full page and once more when the file ends on the same line.
bool PagePrinter::printPage(const JobSettings& settings, double numberStep, int blanksAtEnd) {
  while (std::optional<std::string_view> line = nextLine()) {
    markPrinting();
    printer_.printItem(*line, ItemSeparator::LineEnd);
    countLine();
    const bool full = pageFull(settings);
    const bool ended = atEnd();
    if (full || ended) pageNumber_ += numberStep;
    if (settings.numberPages() && full) printPageNumberBlock(kBlanksOnFullPage);
    if (settings.numberPages() && ended) printPageNumberBlock(blanksAtEnd);
    if (full) return true;
  }
  return false;
}

// Reads and drops lines until the page is full (true) or the file has ended (false).
bool PagePrinter::skipPage(const JobSettings& settings) {
  while (nextLine()) {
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
  taken_.clear();
  printer_.hold([this](std::size_t firstNotTaken) { takeBack(firstNotTaken); });
}

void PagePrinter::endPass() {
  printer_.release();
  taken_.clear();
}

// The next line from the current load; when the load has none left, what is held is sent and
// looked past before the reader goes on. Nothing once the file has ended.
std::optional<std::string_view> PagePrinter::nextLine() {
  if (std::optional<std::string_view> line = files_.lineInLoad(kFileNumber)) return line;
  sendHeld();
  return files_.nextLine(kFileNumber);
}

bool PagePrinter::atEnd() {
  if (std::optional<bool> ended = files_.atEndInLoad(kFileNumber)) return *ended;
  sendHeld();
  return files_.atEnd(kFileNumber);
}

void PagePrinter::sendHeld() {
  printer_.send();
  taken_.clear();
  betweenLoads_();
}

// The bytes from here on print what has been read up to the reader's current mark.
void PagePrinter::markPrinting() {
  taken_.push_back({printer_.heldBytes(), files_.loadMark(kFileNumber)});
}

// What was being printed when the send was cut is not printed again: the reader goes back to
// just after its line, and the lines taken after it are unread.
void PagePrinter::takeBack(std::size_t firstNotTaken) {
  auto after =
      std::upper_bound(taken_.begin(), taken_.end(), firstNotTaken,
                       [](std::size_t held, const Taken& taken) { return held < taken.held; });
  if (after != taken_.begin()) files_.giveBack(kFileNumber, std::prev(after)->mark);
  taken_.clear();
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
  markPrinting();
  printer_.printItem("", ItemSeparator::LineEnd);
  printer_.printItem(std::string(blanks, ' '), ItemSeparator::NextZone);
  printer_.printItem(pageNumber_, ItemSeparator::LineEnd);
}

void PagePrinter::printFormFeedLine() {
  markPrinting();
  printer_.printItem("\f", ItemSeparator::LineEnd);
}

}  // namespace leafturn
