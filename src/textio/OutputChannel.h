#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/ItemSeparator.h"

namespace leafturn {

// The rules that build a line from items and separators: the fit rule, 14-column print zones and
// the number form. Its two devices, the console and the printer, supply the hooks.
class OutputChannel {
 public:
  static constexpr int kZoneWidth = 14;

  virtual ~OutputChannel() = default;

  void printItem(std::string_view text, ItemSeparator separator);
  void printItem(double number, ItemSeparator separator);

  // Device hooks.
  virtual int column() const = 0;  // 0-based column of the next byte on the current line
  virtual int width() const = 0;   // the columns of a line
  virtual void endLine() = 0;
  virtual void writeChar(std::uint8_t byte) = 0;
  // By default byte by byte through writeChar, so that every byte meets the device's rules.
  virtual void writeText(std::string_view text);

 private:
  // True when `length` more columns fit; otherwise the line is ended unless it is empty.
  bool fitOrBreak(std::size_t length);
  void nextZone();
  void applySeparator(ItemSeparator separator);
};

}  // namespace leafturn
