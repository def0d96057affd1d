#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vterm_keycodes.h>

struct VTerm;
struct VTermScreen;

namespace leafturn::testing {

// A real terminal emulator (libvterm) that the program's output is fed into, read back as text.
class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Row `row` (from 1) as UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  // The cell at `row`, `column` (from 1) as UTF-8; an empty cell is a blank.
  std::string cellText(int row, int column) const;
  // Every row, each ended by a newline: for failure messages.
  std::string screenText() const;
  int cursorRow() const;     // from 1
  int cursorColumn() const;  // from 1
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorBlinks() const { return cursorBlink_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  // What the Up key sends now: "\x1bOA" in keypad transmit mode, "\x1b[A" otherwise.
  std::string upKeyBytes() { return keyBytes(VTERM_KEY_UP); }
  // The bytes this terminal sends for a key in its present modes, e.g. "\x1b[1;5D" for Ctrl-Left.
  std::string keyBytes(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // The bytes for a typed character (a Unicode code point) with modifiers, e.g. Alt-x.
  std::string characterBytes(std::uint32_t character, VTermModifier modifiers = VTERM_MOD_NONE);

 private:
  static int onTermProp(int prop, const void* value, void* self);
  static int onBell(void* self);

  VTerm* vterm_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = false;
  int cursorShape_ = 1;
  int bells_ = 0;
  std::string keyOutput_;
};

}  // namespace leafturn::testing
