#include "textio/LineEditor.h"

#include <algorithm>

#include "textio/BreakRequested.h"
#include "textio/Fault.h"

namespace leafturn {
namespace {

// Character codes of the editing keys.
enum Code : std::uint8_t {
  kCtrlBreak = 0x00,
  kCtrlB = 0x02,
  kCtrlC = 0x03,
  kCtrlE = 0x05,
  kCtrlF = 0x06,
  kCtrlG = 0x07,
  kBackspace = 0x08,
  kTab = 0x09,
  kCtrlJ = 0x0A,
  kCtrlK = 0x0B,
  kCtrlL = 0x0C,
  kEnter = 0x0D,
  kCtrlN = 0x0E,
  kCtrlR = 0x12,
  kCtrlT = 0x14,
  kCtrlU = 0x15,
  kEsc = 0x1B,
  kCtrlBackslash = 0x1C,
  kCtrlRightBracket = 0x1D,
  kCtrlCaret = 0x1E,
  kCtrlUnderscore = 0x1F,
};

constexpr std::uint32_t kEditingCodes =
    1u << kCtrlBreak | 1u << kCtrlB | 1u << kCtrlC | 1u << kCtrlE | 1u << kCtrlF | 1u << kCtrlG |
    1u << kBackspace | 1u << kTab | 1u << kCtrlJ | 1u << kCtrlK | 1u << kCtrlL | 1u << kEnter |
    1u << kCtrlN | 1u << kCtrlR | 1u << kCtrlT | 1u << kCtrlU | 1u << kEsc | 1u << kCtrlBackslash |
    1u << kCtrlRightBracket | 1u << kCtrlCaret | 1u << kCtrlUnderscore;

// Every character code that the key table does not claim is typed into the entry.
bool isTyped(const Key& key) {
  return key.kind == Key::Kind::Character && (key.code >= 32 || !(kEditingCodes >> key.code & 1));
}

bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

LineEditor::LineEditor(Console& console, KeyboardDevice& keyboard,
                       const std::function<void()>& beforeKeyWait, const char* operation)
    : console_(console),
      keyboard_(keyboard),
      beforeKeyWait_(beforeKeyWait),
      operation_(operation) {}

std::string LineEditor::edit() {
  start();
  std::optional<Key> next;
  for (;;) {
    Key key = next ? *next : awaitKey();
    next.reset();
    if (isTyped(key)) {
      next = typeGroup(key);
    } else if (key.kind == Key::Kind::Character && key.code == kEnter) {
      // The whole entry already stands on the screen, and the output goes on from the cursor.
      return bytes_;
    } else {
      apply(key);
    }
  }
}

void LineEditor::start() {
  if (console_.cursorColumn() == kPendingWrapColumn) console_.endLine();
  origin_ = {console_.cursorRow(), console_.cursorColumn()};
  scrollsSeen_ = console_.scrollCount();
}

Key LineEditor::awaitKey() {
  if (!keyboard_.keyWaiting()) {
    console_.setCursorShape(insert_ ? CursorShape::Block : CursorShape::Underline);
    if (beforeKeyWait_) beforeKeyWait_();
    console_.refresh();
  }
  Key key = keyboard_.readKey();
  console_.setCursorShape(CursorShape::Hidden);
  return key;
}

// Collects the characters typed ahead behind `first` and enters them with one rewrite. Returns
// the editing key that ended the group, if one did.
std::optional<Key> LineEditor::typeGroup(Key first) {
  std::string group(1, static_cast<char>(first.code));
  std::optional<Key> ender;
  while (group.size() < kMaxGroup && keyboard_.keyWaiting()) {
    Key key = keyboard_.readKey();
    if (!isTyped(key)) {
      ender = key;
      break;
    }
    group += static_cast<char>(key.code);
  }
  type(group, Overflow::RefuseAll);
  return ender;
}

void LineEditor::apply(Key key) {
  switch (key.kind) {
    case Key::Kind::Break:
      breakOff();
    case Key::Kind::EndOfInput:
      throw Fault(FaultCode::InputPastEndOfFile, operation_);
    case Key::Kind::Character:
      applyCharacter(key.code);
      break;
    case Key::Kind::Extended:
      applyExtended(key.extended);
      break;
  }
}

void LineEditor::applyCharacter(std::uint8_t code) {
  switch (code) {
    case kCtrlBreak:
    case kCtrlC:
      breakOff();
    case kBackspace:
      backspace();
      return;
    case kTab:
      tab();
      return;
    case kCtrlR:
      insert_ = !insert_;
      return;
    case kCtrlT:
      return;
    case kCtrlG:
    case kCtrlL:
    case kCtrlCaret:
    case kCtrlUnderscore:
      console_.bell();
      return;
    default:
      break;
  }
  insert_ = false;  // every other editing key clears the insert flag before it acts
  switch (code) {
    case kEsc:
    case kCtrlU:
      clear();
      break;
    case kCtrlE:
      erase(position_, bytes_.size() - position_);
      break;
    case kCtrlK:
      moveTo(0);
      break;
    case kCtrlN:
      moveTo(bytes_.size());
      break;
    case kCtrlRightBracket:
      moveTo(position_ > 0 ? position_ - 1 : 0);
      break;
    case kCtrlBackslash:
      right();
      break;
    case kCtrlB:
      wordLeft();
      break;
    case kCtrlF:
      wordRight();
      break;
    default:
      break;  // Ctrl-J
  }
}

// Most extended keys act as the control character that the key table pairs them with.
void LineEditor::applyExtended(ExtendedKey key) {
  switch (key) {
    case ExtendedKey::Delete:
      erase(position_, position_ < bytes_.size() ? 1 : 0);
      break;
    case ExtendedKey::Insert:
      applyCharacter(kCtrlR);
      break;
    case ExtendedKey::CtrlEnd:
      applyCharacter(kCtrlE);
      break;
    case ExtendedKey::Home:
      applyCharacter(kCtrlK);
      break;
    case ExtendedKey::End:
      applyCharacter(kCtrlN);
      break;
    case ExtendedKey::Left:
      applyCharacter(kCtrlRightBracket);
      break;
    case ExtendedKey::Right:
      applyCharacter(kCtrlBackslash);
      break;
    case ExtendedKey::CtrlLeft:
      applyCharacter(kCtrlB);
      break;
    case ExtendedKey::CtrlRight:
      applyCharacter(kCtrlF);
      break;
    case ExtendedKey::FunctionKey:
    case ExtendedKey::Other:
      break;
    default:
      console_.bell();
      break;
  }
}

[[noreturn]] void LineEditor::breakOff() {
  position_ = bytes_.size();
  placeCursor();
  keyboard_.discardTypeAhead();
  console_.writeText(kBreakText);
  console_.setCursorShape(CursorShape::Hidden);
  console_.refresh();
  throw BreakRequested{};
}

// Enters bytes at the position as typed: over the bytes under the cursor, or moving them right
// in insert mode. Beyond 255 bytes a group is refused whole; blanks of Tab go in while they fit.
void LineEditor::type(std::string_view bytes, Overflow overflow) {
  std::size_t length = bytes_.size();
  std::size_t grown = insert_ ? length + bytes.size() : std::max(length, position_ + bytes.size());
  std::size_t fits = bytes.size();
  if (grown > kMaxLength) {
    console_.bell();
    if (overflow == Overflow::RefuseAll) return;
    fits -= grown - kMaxLength;
  }
  std::string_view entered = bytes.substr(0, fits);
  if (insert_) {
    bytes_.insert(position_, entered);
  } else {
    bytes_.replace(position_, std::min(entered.size(), length - position_), entered);
  }
  std::size_t from = position_;
  position_ += entered.size();
  rewrite(from, length);
}

void LineEditor::backspace() {
  if (bytes_.empty()) return;
  if (position_ == 0) {
    erase(0, 1);
    return;
  }
  --position_;
  erase(position_, 1);
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  if (count == 0) return;
  std::size_t length = bytes_.size();
  bytes_.erase(from, count);
  rewrite(from, length);
}

void LineEditor::clear() {
  std::size_t length = bytes_.size();
  bytes_.clear();
  position_ = 0;
  rewrite(0, length);
}

void LineEditor::moveTo(std::size_t position) {
  position_ = position;
  placeCursor();
}

void LineEditor::right() {
  if (position_ < bytes_.size()) {
    moveTo(position_ + 1);
  } else {
    type(" ", Overflow::RefuseAll);
  }
}

void LineEditor::wordLeft() {
  std::size_t p = position_;
  while (p > 0 && !isLetterOrDigit(bytes_[p - 1])) --p;
  while (p > 0 && isLetterOrDigit(bytes_[p - 1])) --p;
  moveTo(p);
}

void LineEditor::wordRight() {
  std::size_t p = position_;
  while (p < bytes_.size() && isLetterOrDigit(bytes_[p])) ++p;
  while (p < bytes_.size() && !isLetterOrDigit(bytes_[p])) ++p;
  moveTo(p);
}

// Tab positions count from the start of the entry, not from the screen column.
void LineEditor::tab() {
  type(std::string(8 - position_ % 8, ' '), Overflow::EnterWhatFits);
}

// Shows the entry from byte `from` to its end, blanks the cells of bytes beyond it that were
// shown before (up to `oldLength`), and puts the cursor on the position's cell.
void LineEditor::rewrite(std::size_t from, std::size_t oldLength) {
  std::size_t length = bytes_.size();
  if (from < std::max(length, oldLength)) {
    Cell cell = cellOf(from);
    console_.locate(cell.row, cell.column);
    console_.writeText(std::string_view(bytes_).substr(std::min(from, length)));
    if (oldLength > std::max(from, length)) {
      console_.writeText(std::string(oldLength - std::max(from, length), ' '));
    }
  }
  placeCursor();
}

// A position right after a byte shown in column 80 of the window's last row lies below the
// window: showing that byte again leaves the pending wrap, and a line end scrolls the window.
void LineEditor::placeCursor() {
  Cell cell = cellOf(position_);
  if (cell.row > console_.windowBottom()) {
    Cell last = cellOf(position_ - 1);
    console_.locate(last.row, last.column);
    console_.writeChar(static_cast<std::uint8_t>(bytes_[position_ - 1]));
    console_.endLine();
    return;
  }
  console_.locate(cell.row, cell.column);
}

// The cell of byte `index`; the origin follows the window when echoing has scrolled it.
LineEditor::Cell LineEditor::cellOf(std::size_t index) {
  std::uint64_t scrolls = console_.scrollCount();
  origin_.row -= static_cast<int>(scrolls - scrollsSeen_);
  scrollsSeen_ = scrolls;
  int offset = origin_.column - 1 + static_cast<int>(index);
  return {origin_.row + offset / kScreenColumns, offset % kScreenColumns + 1};
}

}  // namespace leafturn
