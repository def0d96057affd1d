/*
 * Gives the key tests readable failure messages, short ways to write an expected key, and a loop
 * that turns a whole byte string into keys by decoding at its front and dropping what each key
 * took.
 */
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "devices/Key.h"
#include "host/terminal/KeyDecoder.h"

namespace leafturn {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Key.
inline void PrintTo(const Key& key, std::ostream* out) {
  switch (key.kind) {
    case Key::Kind::Character:
      *out << "Character(0x" << std::hex << int{key.code} << std::dec << ")";
      break;
    case Key::Kind::Extended:
      *out << "Extended(" << int(key.extended) << ")";
      break;
    case Key::Kind::Break:
      *out << "Break";
      break;
    case Key::Kind::EndOfInput:
      *out << "EndOfInput";
      break;
  }
}

namespace testing {

inline Key ext(ExtendedKey key) {
  return Key::extendedKey(key);
}
inline Key chr(unsigned char code) {
  return Key::character(code);
}

// Every key in `bytes`, decoded the way the terminal keyboard does when they all arrived at once
// and nothing followed them in time.
inline std::vector<Key> decodeAll(const host::KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    auto result = decoder.decode(bytes, false);
    if (result.outcome == host::KeyDecoder::Outcome::Partial) result = decoder.decode(bytes, true);
    // A length of zero would loop forever and one beyond the bytes left is out of range for
    // remove_prefix(), so either fails the test and ends the loop.
    if (result.length == 0 || result.length > bytes.size()) {
      ADD_FAILURE() << "decoder took " << result.length << " of " << bytes.size() << " bytes";
      break;
    }
    keys.push_back(result.key);
    bytes.remove_prefix(result.length);
  }
  return keys;
}

}  // namespace testing
}  // namespace leafturn
