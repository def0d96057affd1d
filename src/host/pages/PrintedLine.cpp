/*
 * Keeps one line as a cell per column, with combining marks in a separate list tied to cells by
 * column. Overprinting goes through reach(), which makes the cells exist, and then blankOut(),
 * which indexes them unchecked. A wide tail always follows its character, so it never stands in
 * column 0.
 */
#include "host/pages/PrintedLine.h"

#include <algorithm>

#include "charset/Utf8.h"

namespace leafturn::host {

void PrintedLine::place(int column, char32_t character, int columns) {
  // Most characters go on after the last one of the line.
  if (columns == 1 && static_cast<std::size_t>(column) == cells_.size()) {
    // No marks can be left over here, because combine() only marks cells that exist.
    cells_.push_back(character);
    return;
  }
  reach(column + columns);
  for (int c = column; c < column + columns; ++c) blankOut(c);
  cells_[column] = character;
  if (columns == 2) cells_[column + 1] = kWideTail;
}

void PrintedLine::combine(int column, char32_t mark) {
  int base = std::max(column - 1, 0);
  reach(base + 1);
  // After a wide character in columns 4 and 5, a mark at column 6 first finds the tail in 5 and
  // settles on 4.
  if (cells_[base] == kWideTail) --base;
  marks_.push_back({base, mark});
}

std::string PrintedLine::text() const {
  std::string out;
  for (std::size_t column = 0; column < cells_.size(); ++column) {
    if (cells_[column] != kWideTail) appendUtf8(cells_[column], out);
    for (const CombiningMark& m : marks_) {
      if (m.column == static_cast<int>(column)) appendUtf8(m.code, out);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void PrintedLine::reach(int columns) {
  if (cells_.size() < static_cast<std::size_t>(columns)) cells_.resize(columns, kBlank);
}

// Clears one column, and the other half of a wide character standing in it.
void PrintedLine::blankOut(int column) {
  if (cells_[column] == kWideTail) {
    cells_[column - 1] = kBlank;
    dropMarks(column - 1);
  } else if (static_cast<std::size_t>(column) + 1 < cells_.size() &&
             cells_[column + 1] == kWideTail) {
    cells_[column + 1] = kBlank;
  }
  cells_[column] = kBlank;
  dropMarks(column);
}

void PrintedLine::dropMarks(int column) {
  if (marks_.empty()) return;
  std::erase_if(marks_, [column](const CombiningMark& m) { return m.column == column; });
}

}  // namespace leafturn::host
