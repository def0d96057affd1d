/*
 * Renders the current state of an emulated terminal as a standalone SVG. renderScreenSvg() sizes
 * the picture from the screen's rows and columns, draws the background and the cursor, then writes
 * one text element for each row that is not empty. Rows and columns of the terminal count from 1,
 * so positions subtract 1 before scaling to cells.
 */
#include "ScreenSvg.h"

#include <vterm.h>

#include <sstream>

namespace leafturn::tools {
namespace {

constexpr double kCellWidth = 9.6;
constexpr int kCellHeight = 19;
constexpr int kBaseline = 14;
constexpr int kMargin = 8;
constexpr const char* kBackground = "#101010";
constexpr const char* kForeground = "#c8c8c8";

// Covers the characters that matter in element content, which is where both the title and the rows
// go; quotes are left alone, so the result is not fit for an attribute value.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string rowCells(const testing::EmulatedTerminal& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) text += screen.cellText(row, column);
  return text;
}

// A block covers the cell, an underline its bottom, a bar its left edge.
void drawCursor(std::ostream& svg, const testing::EmulatedTerminal& screen) {
  if (!screen.cursorVisible()) return;
  // A cursor at row 2, column 5 gets x = 8 + 4 * 9.6 = 46.4 and top = 8 + 19 = 27.
  const double x = kMargin + (screen.cursorColumn() - 1) * kCellWidth;
  const int top = kMargin + (screen.cursorRow() - 1) * kCellHeight;
  double width = kCellWidth;
  int y = top;
  int height = kCellHeight;
  if (screen.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE) {
    y = top + kCellHeight - 3;
    height = 3;
  } else if (screen.cursorShape() == VTERM_PROP_CURSORSHAPE_BAR_LEFT) {
    width = 2;
  }
  svg << "  <rect class=\"cursor\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << width
      << "\" height=\"" << height << "\" fill=\"" << kForeground << "\" opacity=\"0.7\"/>\n";
}

}  // namespace

std::string renderScreenSvg(const testing::EmulatedTerminal& screen, const std::string& title) {
  // 80 columns give 768, and the margins bring the picture to 784.
  const double textWidth = screen.columns() * kCellWidth;
  const double width = textWidth + 2 * kMargin;
  const int height = screen.rows() * kCellHeight + 2 * kMargin;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "  <title>" << escaped(title) << "</title>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"" << kBackground << "\"/>\n";
  // Goes before the text, so that the character under a block cursor is painted over it and stays
  // readable.
  drawCursor(svg, screen);
  svg << "  <g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', monospace\" font-size=\"16\" "
         "fill=\""
      << kForeground << "\">\n";
  for (int row = 1; row <= screen.rows(); ++row) {
    // rowText() just decides whether to skip the row. The string drawn comes from rowCells(),
    // which runs through all columns, as the fixed textLength needs.
    if (screen.rowText(row).empty()) continue;
    // textLength pins every row to the same 80-cell width whatever the font's advance.
    svg << "    <text x=\"" << kMargin << "\" y=\"" << kMargin + (row - 1) * kCellHeight + kBaseline
        << "\" textLength=\"" << textWidth << "\" lengthAdjust=\"spacing\" xml:space=\"preserve\">"
        << escaped(rowCells(screen, row)) << "</text>\n";
  }
  svg << "  </g>\n</svg>\n";
  return svg.str();
}

}  // namespace leafturn::tools
