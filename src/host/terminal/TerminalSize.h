#pragma once

namespace leafturn::host {

// The terminal's size in character cells.
struct TerminalSize {
  int rows = 25;
  int columns = 80;
  bool operator==(const TerminalSize&) const = default;
};

}  // namespace leafturn::host
