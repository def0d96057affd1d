/*
 * Keeps the script as one queue in which each key says whether it starts a group; reading, looking
 * ahead and discarding all work on the front key.
 */
#include "FakeKeyboard.h"

namespace leafturn::testing {

// An empty text queues nothing and so begins no group.
FakeKeyboard& FakeKeyboard::type(std::string_view bytes) {
  bool first = true;
  for (char byte : bytes) {
    append(Key::character(static_cast<std::uint8_t>(byte)), first);
    first = false;
  }
  return *this;
}

FakeKeyboard& FakeKeyboard::alsoType(std::string_view bytes) {
  for (char byte : bytes) append(Key::character(static_cast<std::uint8_t>(byte)), false);
  return *this;
}

FakeKeyboard& FakeKeyboard::typeSlowly(std::string_view bytes) {
  for (char byte : bytes) append(Key::character(static_cast<std::uint8_t>(byte)), true);
  return *this;
}

FakeKeyboard& FakeKeyboard::press(Key key) {
  append(key, true);
  return *this;
}

FakeKeyboard& FakeKeyboard::alsoPress(Key key) {
  append(key, false);
  return *this;
}

Key FakeKeyboard::readKey() {
  // Must look before the pop, as the flag belongs to the key about to be taken.
  if (!keyWaiting()) ++blockingReads;
  if (script_.empty()) return Key::endOfInput();
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

bool FakeKeyboard::keyWaiting() {
  return !script_.empty() && !script_.front().startsGroup;
}

// After type("ab"), a discard before the first read drops nothing; after 'a' is read it drops 'b'.
void FakeKeyboard::discardTypeAhead() {
  ++discards;
  while (keyWaiting()) script_.pop_front();
}

}  // namespace leafturn::testing
