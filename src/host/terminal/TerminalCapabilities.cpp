#include "host/terminal/TerminalCapabilities.h"

#include <term.h>

#include <utility>

namespace leafturn::host {

namespace {

// terminfo names, in the order of Capability.
constexpr std::array<const char*, kCapabilityCount> kNames = {
    "clear", "cup", "csr", "ind",  "indn", "bel", "smkx",  "rmkx",  "civis", "cnorm",
    "cvvis", "Ss",  "Se",  "sgr0", "sc",   "rc",  "smacs", "rmacs", "acsc",  "enacs",
};

// Strings with parameters keep their delay marks until they are formatted.
bool hasParameters(Capability capability) {
  return capability == Capability::CursorAddress || capability == Capability::ChangeScrollRegion ||
         capability == Capability::ParmIndex || capability == Capability::SetCursorStyle;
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
      table_[i] = padding_.apply(table_[i], capability == Capability::Bell);
    }
  }
}

TerminalCapabilities::Table TerminalCapabilities::ansiTable() {
  Table table;
  auto set = [&table](Capability capability, const char* value) {
    table[static_cast<std::size_t>(capability)] = value;
  };
  set(Capability::ClearScreen, "\x1b[H\x1b[2J");
  set(Capability::CursorAddress, "\x1b[%i%p1%d;%p2%dH");
  set(Capability::ChangeScrollRegion, "\x1b[%i%p1%d;%p2%dr");
  set(Capability::ScrollForward, "\n");
  set(Capability::ParmIndex, "\x1b[%p1%dS");
  set(Capability::Bell, "\a");
  set(Capability::CursorInvisible, "\x1b[?25l");
  set(Capability::CursorNormal, "\x1b[?25h");
  set(Capability::ExitAttributes, "\x1b[m");
  set(Capability::SaveCursor,
      "\x1b"
      "7");
  set(Capability::RestoreCursor,
      "\x1b"
      "8");
  return table;
}

std::string TerminalCapabilities::format(Capability capability, int first, int second) const {
  if (!has(capability)) return {};
  const char* result = tiparm(get(capability).c_str(), first, second);
  return result == nullptr ? std::string() : padding_.apply(result);
}

std::string TerminalCapabilities::moveTo(int row, int column) const {
  return format(Capability::CursorAddress, row - 1, column - 1);
}

std::string TerminalCapabilities::scrollRegion(int top, int bottom) const {
  return format(Capability::ChangeScrollRegion, top - 1, bottom - 1);
}

std::string TerminalCapabilities::scrollUp(int count) const {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += get(Capability::ScrollForward);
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
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == vt100) return isControl(pairs[i + 1]) ? '\0' : pairs[i + 1];
  }
  return 0;
}

}  // namespace leafturn::host
