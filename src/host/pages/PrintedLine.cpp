#include "host/pages/PrintedLine.h"

#include <algorithm>

#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

// A line of 80 columns takes one allocation.
constexpr std::size_t kReserved = 80;

}  // namespace

void PrintedLine::place(int column, char32_t character, int columns) {
  // Most characters go on after the last one of the line.
  if (columns == 1 && static_cast<std::size_t>(column) == width()) {
    if (!widened_ && character < 0x80) {
      if (ascii_.empty()) ascii_.reserve(kReserved);
      ascii_.push_back(static_cast<char>(character));
    } else {
      widen();
      cells_.push_back(character);
    }
    return;
  }
  widen();
  reach(column + columns);
  if (strikesOver(column, columns)) {
    addStroke({column, character});
    onlyMarks_ = false;
    return;
  }
  for (int c = column; c < column + columns; ++c) blankOut(c);
  cells_[column] = character;
  if (columns == 2) cells_[column + 1] = kWideTail;
}

void PrintedLine::combine(int column, char32_t mark) {
  int base = std::max(column - 1, 0);
  reach(base + 1);
  if (at(base) == kWideTail) --base;
  if (!strokes_.empty() && strokes_.back().column > base) onlyMarks_ = false;
  addStroke({base, mark});
}

// Wiping and marks are replayed in order, so each cell keeps what was struck since its last
// wipe.
void PrintedLine::struckCells(std::vector<StruckCell>& cells) const {
  cells.resize(width());
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (at(c) != kWideTail) {
      cells[c].restrike(at(c));
    } else {
      cells[c].clear();
    }
  }
  for (const Stroke& stroke : strokes_) {
    StruckCell& cell = cells[stroke.column];
    if (stroke.code == kWiped) {
      if (at(stroke.column) != kWideTail) {
        cell.restrike(at(stroke.column));
      } else {
        cell.clear();
      }
    } else {
      cell.add(stroke.code);
    }
  }
}

std::string PrintedLine::text() const {
  std::string out;
  if (strokes_.empty() && !widened_) {
    out = ascii_;
  } else if (strokes_.empty()) {
    for (const char32_t character : cells_) {
      if (character != kWideTail) appendUtf8(character, out);
    }
  } else {
    std::vector<StruckCell> cells;
    struckCells(cells);
    for (const StruckCell& cell : cells) out += cell.text();
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void PrintedLine::widen() {
  if (widened_) return;
  cells_.reserve(std::max(kReserved, ascii_.size()));
  cells_.assign(ascii_.begin(), ascii_.end());
  ascii_ = std::string();
  widened_ = true;
}

void PrintedLine::reach(int columns) {
  if (width() >= static_cast<std::size_t>(columns)) return;
  if (!widened_) {
    ascii_.resize(columns, static_cast<char>(kBlank));
  } else {
    cells_.resize(columns, kBlank);
  }
}

// A character strikes over one that starts in the same column and is as wide.
bool PrintedLine::strikesOver(int column, int columns) const {
  const char32_t standing = cells_[column];
  if (standing == kBlank || standing == kWideTail) return false;
  const bool wide =
      static_cast<std::size_t>(column) + 1 < cells_.size() && cells_[column + 1] == kWideTail;
  return wide == (columns == 2);
}

// Clears one column, and the other half of a wide character standing in it.
void PrintedLine::blankOut(int column) {
  if (cells_[column] == kWideTail) {
    cells_[column - 1] = kBlank;
    wipe(column - 1);
  } else if (static_cast<std::size_t>(column) + 1 < cells_.size() &&
             cells_[column + 1] == kWideTail) {
    cells_[column + 1] = kBlank;
  }
  cells_[column] = kBlank;
  wipe(column);
}

// A line with one stroke mostly has more, a mark on every letter of a word or a word struck
// over: the first takes room for a line's worth at once.
void PrintedLine::addStroke(Stroke stroke) {
  if (strokes_.empty()) strokes_.reserve(kReserved);
  strokes_.push_back(stroke);
}

// A column past those of every mark so far has nothing to wipe: the word after a space of a
// line of marked letters keeps the line one of marks only.
void PrintedLine::wipe(int column) {
  if (strokes_.empty() || (onlyMarks_ && strokes_.back().column < column)) return;
  strokes_.push_back({column, kWiped});
  onlyMarks_ = false;
}

}  // namespace leafturn::host
