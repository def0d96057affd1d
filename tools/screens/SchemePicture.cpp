/*
 * Draws the two-pass printing scheme as an SVG from real output of the page printer.
 * printBothPasses() runs the odd and even passes on a fake device, sheetsOf() cuts the bytes of
 * each pass at the form feeds, and expectPages() throws unless the page numbers match what the
 * captions say. After that check renderSchemeSvg() writes the picture from left to right: odd
 * sheets, turned stack, even sheets. The drawing helpers append to one stream, so the order of
 * calls is also the order of painting.
 */
#include "SchemePicture.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "SampleTree.h"
#include "dialogue/PagePrinter.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"

namespace leafturn::tools {
namespace {

constexpr int kWidth = 1040;
constexpr int kHeight = 330;
constexpr int kSheetWidth = 105;
constexpr int kSheetHeight = 148;  // A4 proportions
constexpr int kSheetTop = 44;
constexpr int kSheetGap = 15;
constexpr int kPageMargin = 9;
// (105 - 18) / 80 = 1.0875 units for one printer column.
constexpr double kColumnWidth = (kSheetWidth - 2.0 * kPageMargin) / 80;  // 80 printer columns
constexpr int kRowPitch = 5;
// The three left edges have to leave room for the groups. Three sheets at a step of 105 + 15 run
// from 20 to 365, the stack with its offset sheets from 455 to 574, and the even pass from 690 to
// 1035, just inside the width of 1040. The arrows in renderSchemeSvg() lie in the gaps and use
// fixed positions, so they must move along with these.
constexpr int kOddLeft = 20;
constexpr int kStackLeft = 455;
constexpr int kEvenLeft = 690;
constexpr const char* kInk = "#333";
constexpr const char* kFont = "'DejaVu Sans', 'Liberation Sans', sans-serif";

// Both passes over the sample document, each on a fresh opening, as the dialogue runs them.
std::pair<std::string, std::string> printBothPasses() {
  testing::FakeHostFileSystem host;
  host.addFile("C:\\ESSAY.TXT", SampleTree::documentText());
  testing::FakePrinterDevice device;
  TextFileReader files(host);
  PrinterChannel printer(device);
  PagePrinter pages(files, printer);
  const JobSettings settings{"ESSAY.TXT", SampleTree::kLinesPerPage, "y"};
  files.open(settings.fileName, PagePrinter::kFileNumber);
  pages.printOddPages(settings);
  files.close(PagePrinter::kFileNumber);
  const std::string odd = device.bytes;
  files.open(settings.fileName, PagePrinter::kFileNumber);
  pages.printEvenPages(settings);
  files.close(PagePrinter::kFileNumber);
  // The device keeps collecting across both passes, so the even pass is what follows the first
  // odd.size() bytes. The copy in `odd` has to be taken before the second pass starts.
  return {odd, device.bytes.substr(odd.size())};
}

// Tells a page number from document text. An empty string is not a number, which keeps blank lines
// out of std::stoi and out of the number branch in drawSheet().
bool isDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The number printed below the text of the sheet's page; 0 for an empty sheet.
int pageNumberOf(const Sheet& sheet) {
  // Searches from the bottom, because the number is the last line on the sheet that is not blank.
  // If that line holds anything but digits, the sheet has no number and the picture cannot be
  // explained, hence the throw.
  for (auto line = sheet.rbegin(); line != sheet.rend(); ++line) {
    const std::string text = trimmed(*line);
    if (text.empty()) continue;
    if (!isDigits(text)) throw std::runtime_error("a sheet without a page number: " + *line);
    return std::stoi(text);
  }
  return 0;
}

// Compares count, order and numbers at once, with 0 standing for an empty sheet: {2, 4, 0} asks
// for exactly three sheets, the last one blank.
void expectPages(const std::vector<Sheet>& sheets, const std::vector<int>& pages,
                 const char* pass) {
  std::vector<int> found;
  for (const Sheet& sheet : sheets) found.push_back(pageNumberOf(sheet));
  if (found != pages) {
    throw std::runtime_error(std::string("the ") + pass +
                             " pass gave other sheets than the scheme shows");
  }
}

// Column 40 on a sheet whose left edge is 20 lies at 20 + 9 + 43.5 = 72.5.
double columnX(int sheetLeft, std::size_t column) {
  return sheetLeft + kPageMargin + static_cast<double>(column) * kColumnWidth;
}

// The text goes into the markup as it stands, so callers must not pass one that contains & or <.
void drawText(std::ostream& svg, double x, double y, int size, const std::string& text,
              const char* anchor = "middle") {
  svg << "  <text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" text-anchor=\""
      << anchor << "\">" << text << "</text>\n";
}

// Lines are 15 units apart. The longest caption has five, which from 258 puts its last baseline at
// 318, within the height of 330.
void drawLines(std::ostream& svg, double x, double y, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    drawText(svg, x, y, 12, line, "start");
    y += 15;
  }
}

// The sheet in miniature: a bar for each printed text line, the page number as printed, in its
// column.
void drawSheet(std::ostream& svg, int left, int top, const Sheet& sheet) {
  svg << "  <rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << kSheetWidth
      << "\" height=\"" << kSheetHeight << "\" fill=\"#fff\" stroke=\"" << kInk << "\"/>\n";
  // Baseline of the first row: 44 + 9 + 5 = 58 for a sheet at kSheetTop. Blank lines draw nothing
  // but still move it down, so the gap above the page number stays visible.
  int baseline = top + kPageMargin + kRowPitch;
  for (const std::string& line : sheet) {
    const std::string text = trimmed(line);
    // npos for a blank line, but neither branch below is taken then.
    const std::size_t column = line.find_first_not_of(' ');
    if (isDigits(text)) {
      svg << "  <text x=\"" << columnX(left, column) << "\" y=\"" << baseline + 2
          << "\" font-size=\"7\">" << text << "</text>\n";
    } else if (!text.empty()) {
      svg << "  <rect x=\"" << columnX(left, column) << "\" y=\"" << baseline - 3 << "\" width=\""
          << text.size() * kColumnWidth << "\" height=\"2.5\" fill=\"#999\"/>\n";
    }
    baseline += kRowPitch;
  }
}

void drawPass(std::ostream& svg, int left, const std::vector<Sheet>& sheets, const char* side) {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // Sheets step by 120, so the odd pass has them at 20, 140 and 260.
    const int x = left + static_cast<int>(i) * (kSheetWidth + kSheetGap);
    drawSheet(svg, x, kSheetTop, sheets[i]);
    const int page = pageNumberOf(sheets[i]);
    const std::string what = page == 0 ? "empty" : "page " + std::to_string(page);
    drawText(svg, x + kSheetWidth / 2.0, kSheetTop + kSheetHeight + 18, 13,
             "sheet " + std::to_string(i + 1) + ": " + what);
    drawText(svg, x + kSheetWidth / 2.0, kSheetTop + kSheetHeight + 33, 11, side);
  }
}

// The turned stack: the sheet of page 1 on top, face up, the two others below it.
void drawStack(std::ostream& svg, const Sheet& firstSheet) {
  // Drawn from the back forward, at offsets 14 and 7, because SVG paints later shapes over earlier
  // ones; the sheet of page 1 comes last and covers both.
  for (int behind = 2; behind >= 1; --behind) {
    svg << "  <rect x=\"" << kStackLeft + 7 * behind << "\" y=\"" << kSheetTop + 7 * behind
        << "\" width=\"" << kSheetWidth << "\" height=\"" << kSheetHeight
        << "\" fill=\"#fff\" stroke=\"" << kInk << "\"/>\n";
  }
  drawSheet(svg, kStackLeft, kSheetTop, firstSheet);
  // Over about the long side, like the page of a book: the top edge stays at the top.
  svg << "  <path d=\"M " << kStackLeft + 95 << ' ' << kSheetTop + 20 << " C " << kStackLeft + 80
      << ' ' << kSheetTop - 25 << ", " << kStackLeft + 25 << ' ' << kSheetTop - 25 << ", "
      << kStackLeft + 10 << ' ' << kSheetTop + 20 << "\" fill=\"none\" stroke=\"" << kInk
      << "\" stroke-width=\"2\" "
         "marker-end=\"url(#arrow)\"/>\n";
  // The extra 7 centres the label under the whole stack, which is 14 wider than one sheet, and 32
  // is that same 14 plus the 18 that drawPass() leaves below a sheet.
  drawText(svg, kStackLeft + kSheetWidth / 2.0 + 7, kSheetTop + kSheetHeight + 32, 13,
           "turned: page 1 on top");
}

// Horizontal arrow at half the sheet height, y = 118. Its head is the marker with the id "arrow"
// that renderSchemeSvg() defines; the curve in drawStack() uses the same one.
void drawArrow(std::ostream& svg, int from, int to) {
  const int y = kSheetTop + kSheetHeight / 2;
  svg << "  <line x1=\"" << from << "\" y1=\"" << y << "\" x2=\"" << to << "\" y2=\"" << y
      << "\" stroke=\"" << kInk << "\" stroke-width=\"2\" marker-end=\"url(#arrow)\"/>\n";
}

}  // namespace

// "a\r\n\f\r\nb\r\n\f" gives two sheets, {a} and {b}: the line end right after the first form feed
// is swallowed. Without `fed`, the second sheet would begin with a blank line and its rows would
// be drawn one too low.
std::vector<Sheet> sheetsOf(const std::string& printerBytes) {
  std::vector<Sheet> sheets;
  Sheet sheet;
  std::string line;
  bool fed = false;  // the line end of the form-feed line belongs to the form feed
  for (const char byte : printerBytes) {
    if (byte == '\f') {
      sheets.push_back(std::move(sheet));
      // A moved-from vector has an unspecified content, so it is cleared before the next sheet
      // fills it.
      sheet.clear();
      line.clear();
      fed = true;
    } else if (byte == '\n') {
      // Skips a line end just when nothing was printed since the form feed; text that follows the
      // form feed directly is kept as the first line.
      if (!(fed && line.empty())) sheet.push_back(line);
      line.clear();
      fed = false;
    } else if (byte != '\r') {
      line += byte;
    }
  }
  return sheets;
}

std::string renderSchemeSvg() {
  const auto [odd, even] = printBothPasses();
  const std::vector<Sheet> oddSheets = sheetsOf(odd);
  const std::vector<Sheet> evenSheets = sheetsOf(even);
  // Both checks come before any drawing, since the captions below state these pages as facts. They
  // also guarantee the three sheets that oddSheets.front() relies on.
  expectPages(oddSheets, {1, 3, 5}, "odd");
  expectPages(evenSheets, {2, 4, 0}, "even");

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" font-family=\"" << kFont
      << "\" fill=\"" << kInk << "\">\n"
      << "  <title>A five-page document: the odd pass, the turn, the even pass</title>\n"
      << "  <defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" "
         "markerWidth=\"6\" markerHeight=\"6\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" "
         "fill=\""
      << kInk << "\"/></marker></defs>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"#f4f4f0\"/>\n";
  drawText(svg, kOddLeft, 24, 15, "1. Odd pass: pages 1, 3, 5 on the fronts", "start");
  drawPass(svg, kOddLeft, oddSheets, "front");
  drawLines(svg, kOddLeft, 258,
            {"Page 5 is half full: the pass's closing form feed",
             "ends it. Had it been full, an empty sheet would",
             "follow it: leave that one out of the stack."});
  drawArrow(svg, 375, 435);
  drawText(svg, kStackLeft - 15, 24, 15, "2. Turn the stack over", "start");
  drawStack(svg, oddSheets.front());
  drawLines(svg, kStackLeft - 15, 258,
            {"Turn it over along its long side, top", "edge at the top (stacked face down,",
             "page 1 then lies on top, face up). Put", "it back so that the sheet of page 1",
             "goes in first, its back to be printed."});
  drawArrow(svg, 615, 675);
  drawText(svg, kEvenLeft, 24, 15, "3. Even pass: pages 2, 4 on the backs", "start");
  drawPass(svg, kEvenLeft, evenSheets, "back");
  drawLines(svg, kEvenLeft, 258,
            {"The file ends in page 5, which this pass skips:",
             "it closes with a second form feed, and sheet 3",
             "comes through with its back left empty."});
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace leafturn::tools
