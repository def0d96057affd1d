#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "host/terminal/TerminalPadding.h"
#include "host/terminal/TerminfoEntry.h"

namespace leafturn::host {

// The terminal abilities the screen uses, each named after its terminfo capability.
enum class Capability {
  ClearScreen,          // clear
  CursorAddress,        // cup
  ChangeScrollRegion,   // csr
  ScrollForward,        // ind
  ParmIndex,            // indn
  Bell,                 // bel
  KeypadXmit,           // smkx
  KeypadLocal,          // rmkx
  CursorInvisible,      // civis
  CursorNormal,         // cnorm
  CursorVisible,        // cvvis
  SetCursorStyle,       // Ss
  ResetCursorStyle,     // Se
  ExitAttributes,       // sgr0
  SaveCursor,           // sc
  RestoreCursor,        // rc
  EnterAltCharset,      // smacs
  ExitAltCharset,       // rmacs
  AltCharsetPairs,      // acsc
  EnableAltCharset,     // enacs
  CursorLeft,           // cub1
  CursorRight,          // cuf1
  ParmLeftCursor,       // cub
  ParmRightCursor,      // cuf
  ColumnAddress,        // hpa
  DeleteCharacter,      // dch1
  ParmDeleteCharacter,  // dch
  InsertCharacter,      // ich1
  ParmInsertCharacter,  // ich
};
inline constexpr std::size_t kCapabilityCount = 29;

// The capability table of the terminal, read once from terminfo; an absent capability is empty.
// Every string is ready to send: its delay marks are already turned into padding.
class TerminalCapabilities {
 public:
  using Table = std::array<std::string, kCapabilityCount>;

  // `table` as terminfo has it, delay marks included.
  explicit TerminalCapabilities(Table table, TerminalPadding padding = {});
  // The abilities of `entry`, for the terminal on `fd`; none without an entry, or when the entry
  // cannot address the cursor (a screen is then no use: the program writes a transcript).
  static TerminalCapabilities fromTerminfo(const TerminfoEntry& entry, int fd);

  const std::string& get(Capability capability) const {
    return table_[static_cast<std::size_t>(capability)];
  }
  bool has(Capability capability) const { return !get(capability).empty(); }

  // Rows and columns counted from 1.
  std::string moveTo(int row, int column) const;
  // The cursor `count` columns left or right on its row: the one-column move repeated or the
  // move with a count, whichever is shorter; empty when the terminal has neither.
  std::string moveLeft(int count) const;
  std::string moveRight(int count) const;
  // The cursor to `column` of its row; empty without hpa.
  std::string moveToColumn(int column) const;
  // Deletes the character under the cursor, the rest of the row moving left; inserts a blank
  // there, the rest moving right. Empty when the terminal can do neither by itself.
  std::string deleteCharacter() const;
  std::string insertCharacter() const;
  // Empty when the terminal has no scrolling region.
  std::string scrollRegion(int top, int bottom) const;
  // Scrolls the region up by `count` rows; the cursor must stand on its bottom row.
  std::string scrollUp(int count) const;
  // DECSCUSR style: 1 blinking block, 3 blinking underline ...; empty when the terminal has no
  // Ss.
  std::string cursorStyle(int style) const;
  // Se, or Ss with the terminal's default style; empty without either.
  std::string resetCursorStyle() const;
  // The character that shows the VT100 line-drawing character `vt100` in the alternate set, or
  // 0 when the terminal has none for it, or only a control byte.
  char lineDrawing(char vt100) const;

 private:
  std::string format(Capability capability, int first, int second = 0) const;
  std::string shorterOf(Capability single, Capability counted, int count) const;

  Table table_;
  TerminalPadding padding_;
};

}  // namespace leafturn::host
