#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/Key.h"
#include "host/terminal/TerminfoEntry.h"

namespace leafturn::host {

// The escape sequences a terminal sends for its keys, each with the key it stands for. Holds the
// common xterm, VT and Linux console forms, with and without keypad mode and with the xterm
// modifier parameters, and on top of them the terminal's own terminfo entries. The table of
// several hundred sequences is made at the first look-up, not with the terminal: the first
// screen does not wait for it.
class KeySequences {
 public:
  enum class Match { Found, Partial, NotAKey };
  struct Lookup {
    Match match = Match::NotAKey;
    Key key;
    std::size_t length = 0;  // bytes of the sequence found
  };
  using Table = std::map<std::string, Key, std::less<>>;

  // No sequence at all.
  KeySequences() = default;
  // The common forms only.
  static KeySequences builtIn();
  // The common forms, then the key entries of `entry`, which win where they differ. Without an
  // entry the common forms alone. The entry is read now.
  static KeySequences forTerminfo(const TerminfoEntry& entry);

  // Only sequences that start with Esc and go on are kept: a lone byte is a typed key.
  void add(std::string_view bytes, Key key);

  // Partial when `bytes` could still grow into a longer sequence and more bytes may come
  // (`complete` false); otherwise the longest sequence that `bytes` starts with, or NotAKey.
  Lookup match(std::string_view bytes, bool complete) const;

  const Table& entries() const;

 private:
  struct Made {
    Table entries;
    std::size_t longest;  // bytes of the longest sequence
  };

  static void put(Made& made, std::string_view bytes, Key key);
  // The table, made at the first look-up, from the common forms and the terminal's keys.
  Made& made() const;

  bool commonForms_ = false;
  std::vector<std::pair<std::string, Key>> terminalKeys_;  // the terminal's own, in its order
  mutable std::optional<Made> made_;
};

}  // namespace leafturn::host
