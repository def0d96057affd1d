/*
 * Supplies the terminals and the output that the screen tests share. The capabilities are written
 * out here instead of loaded, so those tests give the same bytes on every machine. The xterm set
 * starts as a copy of the ANSI set and adds or replaces entries, so a change to the ANSI strings
 * reaches both. RecordingOutput takes the place of a real terminal and keeps the bytes for later
 * comparison.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalOutput.h"

namespace leafturn::testing {

// The sequences of the ANSI standard terminal, without keypad mode or line drawing, as terminfo
// has them.
inline host::TerminalCapabilities::Table ansiTable() {
  using host::Capability;
  host::TerminalCapabilities::Table table;
  // Takes C strings, so a value ends at its first NUL. The save and restore strings below are
  // split in two because "\x1b7" would be read as a single hex escape.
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
  set(Capability::CursorLeft, "\b");
  set(Capability::CursorRight, "\x1b[C");
  set(Capability::ParmLeftCursor, "\x1b[%p1%dD");
  set(Capability::ParmRightCursor, "\x1b[%p1%dC");
  set(Capability::SaveCursor,
      "\x1b"
      "7");
  set(Capability::RestoreCursor,
      "\x1b"
      "8");
  return table;
}

inline host::TerminalCapabilities ansiCapabilities() {
  // A fresh table is built for each call, so no test can alter another's terminal.
  return host::TerminalCapabilities(ansiTable());
}

// The xterm-256color entry's strings, as terminfo has them: the ANSI set with xterm's own.
inline host::TerminalCapabilities xtermCapabilities() {
  using host::Capability;
  host::TerminalCapabilities::Table table = ansiTable();
  auto set = [&table](Capability capability, std::string value) {
    // Replaces what the ANSI set put there, as happens for CursorNormal and ExitAttributes.
    table[static_cast<std::size_t>(capability)] = std::move(value);
  };
  set(Capability::KeypadXmit, "\x1b[?1h\x1b=");
  set(Capability::KeypadLocal, "\x1b[?1l\x1b>");
  set(Capability::CursorNormal, "\x1b[?12l\x1b[?25h");
  set(Capability::CursorVisible, "\x1b[?12;25h");
  set(Capability::SetCursorStyle, "\x1b[%p1%d q");
  set(Capability::ResetCursorStyle, "\x1b[2 q");
  set(Capability::ExitAttributes, "\x1b(B\x1b[m");
  set(Capability::EnterAltCharset, "\x1b(0");
  set(Capability::ExitAltCharset, "\x1b(B");
  set(Capability::AltCharsetPairs, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  set(Capability::ColumnAddress, "\x1b[%i%p1%dG");
  set(Capability::DeleteCharacter, "\x1b[P");
  set(Capability::ParmDeleteCharacter, "\x1b[%p1%dP");
  set(Capability::ParmInsertCharacter, "\x1b[%p1%d@");
  return host::TerminalCapabilities(std::move(table));
}

// Keeps every write the screen makes.
class RecordingOutput final : public host::TerminalOutput {
 public:
  // Makes a string of its own from the view, whose bytes may be gone after the call.
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  // Joins the writes in order, for tests that care about the bytes and not about how they were
  // divided.
  std::string all() const {
    std::string joined;
    for (const std::string& w : writes) joined += w;
    return joined;
  }
  // One element for each write, so tests can count them; clearing it starts a new measurement.
  std::vector<std::string> writes;
};

}  // namespace leafturn::testing
