#include "dialogue/PagePrinter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace leafturn {

namespace {
// A page-number line is these blanks, then the number in the next 14-column print zone (its
// sign a blank). After 27 blanks the next zone starts at column 28, so the digits stand at
// column 30 counted from 1; 28 blanks end on a zone boundary, so the number moves a whole zone
// on and its digits stand at column 44. Full pages, and the even pass's last page, use 27; the
// page on which the file ends in the odd pass uses 28.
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
  std::string_view line;
  while (true) {
    std::size_t lines = printLinesInLoad(settings);
    if (lines == 0) {
      if (!nextLine(line)) return false;
      markPrinting();
      printer_.printLine(line);
      lines = 1;
    }
    countLines(lines);
    const bool full = pageFull(settings);
    const bool ended = atEnd();
    if (full || ended) pageNumber_ += numberStep;
    if (settings.numberPages() && full) printPageNumberBlock(kBlanksOnFullPage);
    if (settings.numberPages() && ended) printPageNumberBlock(blanksAtEnd);
    if (full) return true;
  }
}

// Prints the plain lines of the load, up to the end of the page, at once: appended together
// when they go out as they stand but for their line ends, else each by itself. Gives how many; 0
// when the next line is not one of them. None but the last can fill the page or end the file.
std::size_t PagePrinter::printLinesInLoad(const JobSettings& settings) {
  const std::size_t mark = files_.loadMark(kFileNumber);
  const PlainLines lines = files_.plainLinesInLoad(kFileNumber, linesToFill(settings));
  if (lines.count() == 0) return 0;
  taken_.push_back({printer_.heldBytes(), mark, lines.bytes()});
  if (printer_.printPlain(lines)) return lines.count();
  taken_.pop_back();
  const std::string_view bytes = lines.bytes();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    taken_.push_back({printer_.heldBytes(), mark + end + 1, {}});
    printer_.printLine(bytes.substr(at, lineLength(bytes, at, end)));
    at = end + 1;
  }
  return lines.count();
}

// Reads and drops lines until the page is full (true) or the file has ended (false), as many at
// a time as the load holds.
bool PagePrinter::skipPage(const JobSettings& settings) {
  std::string_view line;
  while (true) {
    countLines(files_.skipInLoad(kFileNumber, linesToFill(settings)));
    if (pageFull(settings)) break;
    if (!nextLine(line)) return false;
    countLines(1);
    if (pageFull(settings)) break;
  }
  lineCount_ = 0;
  return true;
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

// The next line from the current load into `line`; when the load has none left, what is held
// is sent and looked past before the reader goes on. False once the file has ended.
bool PagePrinter::nextLine(std::string_view& line) {
  if (files_.lineInLoad(kFileNumber, line)) return true;
  sendHeld();
  const std::optional<std::string_view> next = files_.nextLine(kFileNumber);
  if (next) line = *next;
  return next.has_value();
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
  taken_.push_back({printer_.heldBytes(), files_.loadMark(kFileNumber), {}});
}

// What was being printed when the send was cut is not printed again: the reader goes back to
// just after its line, and the lines taken after it are unread.
void PagePrinter::takeBack(std::size_t firstNotTaken) {
  auto after =
      std::upper_bound(taken_.begin(), taken_.end(), firstNotTaken,
                       [](std::size_t held, const Taken& taken) { return held < taken.held; });
  if (after != taken_.begin())
    files_.giveBack(kFileNumber, markAfter(*std::prev(after), firstNotTaken));
  taken_.clear();
}

// The reader's mark after the line that the held byte at `held` prints: for plain lines held
// together, after the line end of the line whose bytes, each line ended by CR LF, hold it.
std::size_t PagePrinter::markAfter(const Taken& taken, std::size_t held) {
  if (taken.plain.empty()) return taken.mark;
  std::size_t printed = taken.held;
  for (std::size_t at = 0;;) {
    const std::size_t end = taken.plain.find('\n', at);
    printed += lineLength(taken.plain, at, end) + 2;
    at = end + 1;
    if (printed > held) return taken.mark + at;
  }
}

// The length of the plain line from `at` to the LF at `end`, its line end left out.
std::size_t PagePrinter::lineLength(std::string_view plain, std::size_t at, std::size_t end) {
  return end > at && plain[end - 1] == '\r' ? end - 1 - at : end - at;
}

// The count is 16 bits wide and wraps from 32767 to -32768 on a page that never fills.
void PagePrinter::countLines(std::size_t lines) {
  lineCount_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(lineCount_) +
                                         static_cast<std::uint16_t>(lines));
}

// The lines still to come before the page is full; as many as there are when it never fills.
std::size_t PagePrinter::linesToFill(const JobSettings& settings) const {
  const double left = settings.linesPerPage - lineCount_;
  if (left >= 1 && left == std::floor(left)) return static_cast<std::size_t>(left);
  return std::numeric_limits<std::size_t>::max();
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
  printer_.printPageEnd();
}

}  // namespace leafturn
