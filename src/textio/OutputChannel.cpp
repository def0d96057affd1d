/*
 * Lays out printed items: each is checked against the space left on the line, written through the
 * device's hooks, then followed by its separator's movement.
 */
#include "textio/OutputChannel.h"

#include <string>

#include "textio/NumberFormat.h"

namespace leafturn {

void OutputChannel::printItem(std::string_view text, ItemSeparator separator) {
  fitOrBreak(text.size());
  writeText(text);
  applySeparator(separator);
}

void OutputChannel::printItem(double number, ItemSeparator separator) {
  // The blank counts in the fit, so digits that would exactly fill the line go to the next one.
  printItem(formatNumber(number) + " ", separator);
}

void OutputChannel::writeText(std::string_view text) {
  for (char c : text) writeChar(static_cast<std::uint8_t>(c));
}

bool OutputChannel::fitOrBreak(std::size_t length) {
  const int col = column();
  if (static_cast<std::size_t>(col) + length <= static_cast<std::size_t>(width())) return true;
  if (col != 0) endLine();
  return false;
}

void OutputChannel::nextZone() {
  const int blanks = kZoneWidth - column() % kZoneWidth;
  // The whole next zone must fit too: at column 60 of 80, 10 blanks and 14 columns make 84, so the
  // line ends instead.
  if (!fitOrBreak(blanks + kZoneWidth)) return;
  for (int i = 0; i < blanks; ++i) writeChar(' ');
}

void OutputChannel::applySeparator(ItemSeparator separator) {
  switch (separator) {
    case ItemSeparator::LineEnd:
      endLine();
      break;
    case ItemSeparator::Adjacent:
      break;
    case ItemSeparator::NextZone:
      nextZone();
      break;
  }
}

}  // namespace leafturn
