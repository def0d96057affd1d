#pragma once

#include <cstddef>
#include <string_view>

#include "devices/Key.h"
#include "host/terminal/KeySequences.h"

namespace leafturn::host {

// Turns the bytes a terminal sends into keys: its escape sequences, Alt as an Esc prefix, the
// control bytes, and UTF-8 characters as their code page 437 bytes. It holds no state: the caller
// keeps the bytes not yet decoded and asks again.
class KeyDecoder {
 public:
  enum class Outcome { Found, Partial };
  struct Result {
    Outcome outcome = Outcome::Partial;
    Key key;
    std::size_t length = 0;  // bytes the key took from the front
  };

  // A sequence the decoder does not know longer than this is cut off here.
  static constexpr std::size_t kLongestSequence = 64;

  explicit KeyDecoder(const KeySequences& sequences) : sequences_(sequences) {}

  // The key at the front of `bytes` (not empty). Partial: the bytes may be the start of a longer
  // key and more may come. With `complete` (no more bytes came in time) the front is always
  // decoded as what it is on its own, so a lone Esc is the Esc key.
  Result decode(std::string_view bytes, bool complete) const;

 private:
  Result decodeEscape(std::string_view bytes, bool complete) const;
  static Result decodeAlt(std::string_view bytes, bool complete);

  const KeySequences& sequences_;
};

}  // namespace leafturn::host
