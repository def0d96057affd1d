#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "devices/KeyboardDevice.h"

namespace leafturn::testing {

// A scripted keyboard. The script is a queue of keys cut into groups: the keys of one group were
// typed faster than the program reads them, so keyWaiting() is true between them and false at a
// group's end. Every call of type() or press() begins a new group; the also...() calls continue
// the last one.
//
// Once the script is used up, keyWaiting() is false and readKey() returns Key::endOfInput() for
// ever, as a redirected standard input does at its end: line input then throws Fault 62, which
// ends a test that typed too little instead of letting it hang.
class FakeKeyboard : public KeyboardDevice {
 public:
  // Each byte as a typed character code ("\r" is Enter, "\b" Backspace, "\x1b" Esc).
  FakeKeyboard& type(std::string_view bytes);
  FakeKeyboard& alsoType(std::string_view bytes);
  // Each byte as a group of its own: typed slowly, one key per wait.
  FakeKeyboard& typeSlowly(std::string_view bytes);
  FakeKeyboard& press(Key key);
  FakeKeyboard& press(ExtendedKey key) { return press(Key::extendedKey(key)); }
  FakeKeyboard& alsoPress(Key key);
  FakeKeyboard& alsoPress(ExtendedKey key) { return alsoPress(Key::extendedKey(key)); }

  Key readKey() override;
  bool keyWaiting() override;
  // True from the look numbered breakAtLook on (counted from 1): the break key typed during a
  // pass.
  bool breakTyped() override { return ++looks >= breakAtLook && breakAtLook > 0; }
  // Drops the rest of the current group: the keys typed ahead. Later groups are typed later.
  void discardTypeAhead() override;
  bool isConsole() const override { return console; }

  std::size_t keysLeft() const { return script_.size(); }

  bool console = true;
  int discards = 0;       // calls of discardTypeAhead()
  int blockingReads = 0;  // readKey() calls made while no key was waiting
  int looks = 0;          // calls of breakTyped()
  int breakAtLook = 0;    // 0: no break is typed

 private:
  struct Scripted {
    Key key;
    bool startsGroup;
  };
  void append(Key key, bool startsGroup) { script_.push_back({key, startsGroup}); }

  std::deque<Scripted> script_;
};

}  // namespace leafturn::testing
