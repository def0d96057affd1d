#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "devices/Key.h"
#include "host/terminal/TerminfoEntry.h"

namespace leafturn::host {

// The escape sequences a terminal sends for its keys, each with the key it stands for. Holds the
// common xterm, VT and Linux console forms, with and without keypad mode and with the xterm
// modifier parameters, and on top of them the terminal's own terminfo entries.
class KeySequences {
 public:
  enum class Match { Found, Partial, NotAKey };
  struct Lookup {
    Match match = Match::NotAKey;
    Key key;
    std::size_t length = 0;  // bytes of the sequence found
  };

  // The common forms only.
  static KeySequences builtIn();
  // The common forms, then the key entries of `entry`, which win where they differ. Without an
  // entry the common forms alone.
  static KeySequences forTerminfo(const TerminfoEntry& entry);

  // Only sequences that start with Esc and go on are kept: a lone byte is a typed key.
  void add(std::string_view bytes, Key key);

  // Partial when `bytes` could still grow into a longer sequence and more bytes may come
  // (`complete` false); otherwise the longest sequence that `bytes` starts with, or NotAKey.
  Lookup match(std::string_view bytes, bool complete) const;

  const std::map<std::string, Key, std::less<>>& entries() const { return entries_; }

 private:
  void addTerminfo(const TerminfoEntry& entry);

  std::map<std::string, Key, std::less<>> entries_;
  std::size_t longest_ = 0;
};

}  // namespace leafturn::host
