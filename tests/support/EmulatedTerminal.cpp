/*
 * Feeds terminal output to libvterm and reads the result back as text, cursor state and key bytes.
 * What feed writes changes the library's screen, which cellText queries and rowText and screenText
 * join, while cursor properties and bells arrive through callbacks. Keys go the other way: the
 * library encodes them for its present modes and an output callback gathers the bytes in
 * keyOutput_. Rows and columns count from 1 here and from 0 in the library.
 */
#include "EmulatedTerminal.h"

#include <vterm.h>

namespace leafturn::testing {

namespace {

// The first byte carries the sequence's length and the top bits, each later one six more bits:
// U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void collectOutput(const char* bytes, size_t length, void* user) {
  static_cast<std::string*>(user)->append(bytes, length);
}

}  // namespace

int EmulatedTerminal::onTermProp(int prop, const void* value, void* self) {
  auto* terminal = static_cast<EmulatedTerminal*>(self);
  const auto* v = static_cast<const VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      terminal->cursorVisible_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      terminal->cursorBlink_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      terminal->cursorShape_ = v->number;
      break;
    default:
      break;
  }
  return 1;
}

int EmulatedTerminal::onBell(void* self) {
  ++static_cast<EmulatedTerminal*>(self)->bells_;
  return 1;
}

EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // The library keeps a pointer to this table, so it must outlive the constructor. One table can
  // serve every terminal because `this` is passed along as the user pointer.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      return onTermProp(prop, value, self);
    };
    c.bell = onBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Comes after the callbacks are set, so that properties reported by the reset reach the fields.
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vterm_, collectOutput, &keyOutput_);
}

EmulatedTerminal::~EmulatedTerminal() {
  vterm_free(vterm_);
}

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void EmulatedTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
}

std::string EmulatedTerminal::cellText(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (cell.chars[0] == 0) return " ";
  std::string text;
  // Combining marks follow the base character; the list ends at a zero or when the array is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    appendUtf8(text, cell.chars[i]);
  }
  return text;
}

std::string EmulatedTerminal::rowText(int row) const {
  std::string text;
  // Byte length up to the last cell that isn't blank: "a b" followed by blanks keeps 3, the inner
  // blank included.
  std::size_t kept = 0;
  for (int column = 1; column <= columns_; ++column) {
    text += cellText(row, column);
    if (text.back() != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string EmulatedTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += rowText(row) + "\n";
  return text;
}

int EmulatedTerminal::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int EmulatedTerminal::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

std::string EmulatedTerminal::keyBytes(VTermKey key, VTermModifier modifiers) {
  // Replies to queries in the fed output also land in keyOutput_, so it is emptied to return this
  // key's bytes alone.
  keyOutput_.clear();
  vterm_keyboard_key(vterm_, key, modifiers);
  return keyOutput_;
}

std::string EmulatedTerminal::characterBytes(std::uint32_t character, VTermModifier modifiers) {
  keyOutput_.clear();
  vterm_keyboard_unichar(vterm_, character, modifiers);
  return keyOutput_;
}

}  // namespace leafturn::testing
