#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace leafturn::host {

// All that was struck in one cell of a printed line, as an impact printer leaves it: every
// different character with the marks combined with it, in the order struck.
class StruckCell {
 public:
  struct Strike {
    // The character, then its marks.
    std::u32string characters;
    // Struck more than once: drawn bold.
    bool doubled = false;
  };

  // Empties the cell, keeping its room.
  void clear() { strikes_.clear(); }
  // Empties the cell and strikes `character` in it, keeping the room of its first strike.
  void restrike(char32_t character);
  // Strikes a character (the first one included) over what stands in the cell.
  void strike(char32_t character);
  // Strikes a character, or combines a mark (a character of no columns) with the last one.
  void add(char32_t code);

  const std::vector<Strike>& strikes() const { return strikes_; }
  // Whether a character struck alone stands for an accent over the letter of its cell.
  static bool isAccent(char32_t character);
  // The strike the text layer holds: the last letter struck; an underscore or a spacing
  // accent only when nothing else was.
  std::size_t letter() const;
  // The cell's text: its letter, with the accents struck over it composed into it where an
  // accented letter exists (NFC), as combining marks after it where none does.
  std::string text() const;

 private:
  std::vector<Strike> strikes_;
};

}  // namespace leafturn::host
