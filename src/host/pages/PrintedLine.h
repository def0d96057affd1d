#pragma once

#include <string>
#include <vector>

#include "host/pages/StruckCell.h"

namespace leafturn::host {

// A stroke after a cell's first character: another character struck over it, a mark combined
// with the latest character struck there, or the cell wiped for a character put in its place.
struct Stroke {
  int column = 0;
  char32_t code = 0;
};

// One printed line of a sheet: a character per column from the first, up to the last that
// holds one, and whatever was struck over them.
class PrintedLine {
 public:
  // A column that nothing was printed in.
  static constexpr char32_t kBlank = U' ';
  // The second column of a wide character.
  static constexpr char32_t kWideTail = 0xFFFFFFFF;
  // The stroke that clears a column of what was struck in it before.
  static constexpr char32_t kWiped = 0xFFFFFFFE;

  // Prints `character`, `columns` (1 or 2) wide, at `column`. Over a character of the same
  // width it is struck as well; otherwise it takes the columns' place, and a wide character
  // that loses one of its columns loses the other too.
  void place(int column, char32_t character, int columns);
  // Prints a combining mark over the character of the cell before `column`.
  void combine(int column, char32_t mark);

  // The columns the line reaches.
  std::size_t width() const { return widened_ ? cells_.size() : ascii_.size(); }
  // The first character struck in a column since it was last wiped.
  char32_t at(std::size_t column) const {
    return widened_ ? cells_[column] : static_cast<char32_t>(ascii_[column]);
  }
  // Whether every column holds a character of ASCII.
  bool isAscii() const { return !widened_; }
  // A line of ASCII's columns, a byte each.
  const std::string& asciiCells() const { return ascii_; }
  // In the order struck; none on a line of one plain character a cell.
  const std::vector<Stroke>& strokes() const { return strokes_; }
  // Whether every stroke is a mark combined with its cell's character, in the order of the
  // columns: each cell is then one strike, its character and the marks of its strokes.
  bool onlyMarks() const { return onlyMarks_; }
  // Every column with all that was struck in it (nothing in a wide character's second one).
  // into `cells`, whose room is used again.
  void struckCells(std::vector<StruckCell>& cells) const;
  // The line as its text layer holds it: each cell's text, blanks as spaces (none at the end).
  std::string text() const;

 private:
  void widen();
  void reach(int columns);
  bool strikesOver(int column, int columns) const;
  void blankOut(int column);
  void addStroke(Stroke stroke);
  void wipe(int column);

  // A line of ASCII keeps a byte a column (a crowded page holds thousands of lines); from its
  // first other character on, a code point a column.
  std::string ascii_;
  std::u32string cells_;
  bool widened_ = false;
  std::vector<Stroke> strokes_;
  bool onlyMarks_ = true;
};

}  // namespace leafturn::host
