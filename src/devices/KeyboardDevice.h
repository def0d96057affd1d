#pragma once

#include "devices/Key.h"

namespace leafturn {

// The machine's keyboard, or a redirected standard input read as if typed (a host line end
// arrives as Enter, the end of the input as Key::endOfInput()).
class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;

  // Blocks until a key is there.
  virtual Key readKey() = 0;
  // True when readKey() would not block.
  virtual bool keyWaiting() = 0;
  // Looks at the keys typed so far without blocking and without taking any: true when the
  // break key is among them. The others stay, in order, for readKey().
  virtual bool breakTyped() = 0;
  // Throws away keys typed ahead.
  virtual void discardTypeAhead() = 0;
  // False when the standard input is redirected away from the console.
  virtual bool isConsole() const = 0;
};

}  // namespace leafturn
