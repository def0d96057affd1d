/*
 * Turns the terminal's terminfo strings into sequences that can be sent as they are. The
 * constructor replaces delay marks in strings without parameters at once; strings with parameters
 * stay raw in the table and go through format(), which fills in the numbers and then applies the
 * padding. The public helpers convert positions counted from 1 and choose the shorter of
 * equivalent sequences. An empty string means that the terminal cannot do it, and callers test for
 * that.
 */
#include "host/terminal/TerminalCapabilities.h"

#include <term.h>

#include <utility>

namespace leafturn::host {

namespace {

// terminfo names, in the order of Capability.
constexpr std::array<const char*, kCapabilityCount> kNames = {
    "clear", "cup",  "csr", "ind",  "indn", "bel",  "smkx",  "rmkx",  "civis", "cnorm",
    "cvvis", "Ss",   "Se",  "sgr0", "sc",   "rc",   "smacs", "rmacs", "acsc",  "enacs",
    "cub1",  "cuf1", "cub", "cuf",  "hpa",  "dch1", "dch",   "ich1",  "ich",
};

// Strings with parameters keep their delay marks until they are formatted.
bool hasParameters(Capability capability) {
  // A capability that is passed to format() must be listed here, otherwise its padding is applied
  // before its parameters are filled in and then again afterwards.
  switch (capability) {
    case Capability::CursorAddress:
    case Capability::ChangeScrollRegion:
    case Capability::ParmIndex:
    case Capability::SetCursorStyle:
    case Capability::ParmLeftCursor:
    case Capability::ParmRightCursor:
    case Capability::ColumnAddress:
    case Capability::ParmDeleteCharacter:
    case Capability::ParmInsertCharacter:
      return true;
    default:
      return false;
  }
}

// A byte that a terminal acts on instead of showing: C0, DEL and C1.
bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
}

}  // namespace

TerminalCapabilities TerminalCapabilities::fromTerminfo(const TerminfoEntry& entry, int fd) {
  // No sequence at all where the screen cannot be drawn: the program writes a transcript there.
  if (entry.string("cup").empty()) return TerminalCapabilities(Table{});
  Table table;
  for (std::size_t i = 0; i < kCapabilityCount; ++i) table[i] = entry.string(kNames[i]);
  return TerminalCapabilities(std::move(table), TerminalPadding::fromTerminfo(entry, fd));
}

TerminalCapabilities::TerminalCapabilities(Table table, TerminalPadding padding)
    : table_(std::move(table)), padding_(padding) {
  for (std::size_t i = 0; i < kCapabilityCount; ++i) {
    const auto capability = static_cast<Capability>(i);
    if (!hasParameters(capability)) {
      // A string made of nothing but a delay can become empty here, and has() then reports it as
      // absent.
      table_[i] = padding_.apply(table_[i], capability == Capability::Bell);
    }
  }
}

std::string TerminalCapabilities::format(Capability capability, int first, int second) const {
  if (!has(capability)) return {};
  // tiparm returns a buffer of its own that a later call may overwrite; apply() copies the text
  // out at once.
  const char* result = tiparm(get(capability).c_str(), first, second);
  return result == nullptr ? std::string() : padding_.apply(result);
}

std::string TerminalCapabilities::moveTo(int row, int column) const {
  // cup counts from 0, so row 5, column 10 is passed as 4 and 9.
  return format(Capability::CursorAddress, row - 1, column - 1);
}

std::string TerminalCapabilities::moveLeft(int count) const {
  return shorterOf(Capability::CursorLeft, Capability::ParmLeftCursor, count);
}

std::string TerminalCapabilities::moveRight(int count) const {
  return shorterOf(Capability::CursorRight, Capability::ParmRightCursor, count);
}

std::string TerminalCapabilities::moveToColumn(int column) const {
  return format(Capability::ColumnAddress, column - 1);
}

std::string TerminalCapabilities::deleteCharacter() const {
  return shorterOf(Capability::DeleteCharacter, Capability::ParmDeleteCharacter, 1);
}

std::string TerminalCapabilities::insertCharacter() const {
  return shorterOf(Capability::InsertCharacter, Capability::ParmInsertCharacter, 1);
}

// `single` sent `count` times, or `counted` with the count.
std::string TerminalCapabilities::shorterOf(Capability single, Capability counted,
                                            int count) const {
  std::string withCount = format(counted, count);
  // On a tie the repeated move wins. With a one-byte cub1 and a four-byte cub, three columns send
  // three single moves (3 <= 4), five columns send the counted one.
  const bool repeat =
      has(single) && (withCount.empty() || get(single).size() * count <= withCount.size());
  if (!repeat) return withCount;
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += get(single);
  return repeated;
}

std::string TerminalCapabilities::scrollRegion(int top, int bottom) const {
  return format(Capability::ChangeScrollRegion, top - 1, bottom - 1);
}

std::string TerminalCapabilities::scrollUp(int count) const {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += get(Capability::ScrollForward);
  // One row needs no comparison when ind exists. For more rows indn must be strictly shorter:
  // against a one-byte ind, a four-byte indn loses at three rows and wins at five.
  if (count == 1 && !repeated.empty()) return repeated;
  std::string parm = format(Capability::ParmIndex, count);
  if (!parm.empty() && (repeated.empty() || parm.size() < repeated.size())) return parm;
  return repeated;
}

std::string TerminalCapabilities::cursorStyle(int style) const {
  return format(Capability::SetCursorStyle, style);
}

std::string TerminalCapabilities::resetCursorStyle() const {
  if (has(Capability::ResetCursorStyle)) return get(Capability::ResetCursorStyle);
  return cursorStyle(0);
}

char TerminalCapabilities::lineDrawing(char vt100) const {
  const std::string& pairs = get(Capability::AltCharsetPairs);
  if (!has(Capability::EnterAltCharset)) return 0;
  // acsc is a list of pairs, the VT100 character followed by the terminal's own; an odd byte at
  // the end is ignored. The first match decides, even when it yields 0.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == vt100) return isControl(pairs[i + 1]) ? '\0' : pairs[i + 1];
  }
  return 0;
}

}  // namespace leafturn::host
