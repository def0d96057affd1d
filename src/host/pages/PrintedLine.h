#pragma once

#include <string>
#include <vector>

namespace leafturn::host {

// A mark that combines with the character of a cell (an accent printed over it).
struct CombiningMark {
  int column = 0;
  char32_t code = 0;
};

// One printed line of a sheet: a character per column from the first, up to the last that
// holds one.
class PrintedLine {
 public:
  // A column that nothing was printed in.
  static constexpr char32_t kBlank = U' ';
  // The second column of a wide character.
  static constexpr char32_t kWideTail = 0xFFFFFFFF;

  // Prints `character`, `columns` (1 or 2) wide, at `column`, in place of what stood there: a
  // wide character that loses one of its columns loses the other too.
  void place(int column, char32_t character, int columns);
  // Prints a combining mark over the character of the cell before `column`.
  void combine(int column, char32_t mark);

  const std::u32string& cells() const { return cells_; }
  const std::vector<CombiningMark>& marks() const { return marks_; }
  // The line as text: blanks as spaces (none at the end), each mark after its character.
  std::string text() const;

 private:
  void reach(int columns);
  void blankOut(int column);
  void dropMarks(int column);

  std::u32string cells_;
  std::vector<CombiningMark> marks_;
};

}  // namespace leafturn::host
