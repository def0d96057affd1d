#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devices/Key.h"
#include "devices/KeyboardDevice.h"
#include "textio/Console.h"

namespace leafturn {

// Edits one entry of up to 255 bytes on the console, from where the cursor stands until Enter.
// Byte k of the entry is shown k cells after the origin; after every change the entry is
// rewritten from its first changed byte.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t kMaxGroup = 16;

  // `operation` names the reading call in the Fault raised at the end of a redirected input.
  LineEditor(Console& console, KeyboardDevice& keyboard, const std::function<void()>& beforeKeyWait,
             const char* operation);

  // Throws BreakRequested on the break key and Fault 62 at the end of the input.
  std::string edit();

 private:
  struct Cell {
    int row;
    int column;
  };
  enum class Overflow { RefuseAll, EnterWhatFits };

  void start();
  Key awaitKey();
  std::optional<Key> typeGroup(Key first);
  void apply(Key key);
  void applyCharacter(std::uint8_t code);
  void applyExtended(ExtendedKey key);
  [[noreturn]] void breakOff();

  void type(std::string_view bytes, Overflow overflow);
  void backspace();
  void erase(std::size_t from, std::size_t count);
  void clear();
  void moveTo(std::size_t position);
  void right();
  void wordLeft();
  void wordRight();
  void tab();

  void rewrite(std::size_t from, std::size_t oldLength);
  void placeCursor();
  Cell cellOf(std::size_t index);

  Console& console_;
  KeyboardDevice& keyboard_;
  const std::function<void()>& beforeKeyWait_;
  const char* operation_;

  std::string bytes_;
  std::size_t position_ = 0;
  bool insert_ = false;
  Cell origin_{1, 1};
  std::uint64_t scrollsSeen_ = 0;
};

}  // namespace leafturn
