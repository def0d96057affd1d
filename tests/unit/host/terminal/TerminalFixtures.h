#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalOutput.h"

namespace leafturn::testing {

// The xterm-256color entry's strings, as terminfo has them: the ANSI set with xterm's own.
inline host::TerminalCapabilities xtermCapabilities() {
  using host::Capability;
  host::TerminalCapabilities::Table table = host::TerminalCapabilities::ansiTable();
  auto set = [&table](Capability capability, std::string value) {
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
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string all() const {
    std::string joined;
    for (const std::string& w : writes) joined += w;
    return joined;
  }
  std::vector<std::string> writes;
};

}  // namespace leafturn::testing
