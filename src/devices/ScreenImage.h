#pragma once

#include <array>
#include <cstdint>

namespace leafturn {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// The cursor column after a glyph in column 80: the next glyph first starts a new line.
constexpr int kPendingWrapColumn = kScreenColumns + 1;

// One byte per cell, code page 437; index [row - 1][column - 1].
using ScreenRow = std::array<std::uint8_t, kScreenColumns>;
using ScreenImage = std::array<ScreenRow, kScreenRows>;

enum class CursorShape { Hidden, Underline, Block };

// Where and how the visible cursor stands; column 1 to 80 (the pending wrap shows on column 80).
struct CursorState {
  int row = 1;
  int column = 1;
  CursorShape shape = CursorShape::Hidden;
  bool operator==(const CursorState&) const = default;
};

}  // namespace leafturn
