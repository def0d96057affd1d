#pragma once

#include <cstddef>
#include <string>

#include "devices/KeyboardDevice.h"
#include "host/terminal/KeyDecoder.h"
#include "host/terminal/KeySequences.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

// The keyboard of the terminal the session holds in raw mode: reads its bytes and decodes them
// into keys. Ctrl-C, and a SIGINT that arrives while a key is awaited, are the break key.
class TerminalKeyboard : public KeyboardDevice {
 public:
  // How long the rest of a sequence may take after its first bytes; a lone Esc waits this long.
  static constexpr int kSequenceWaitMs = 30;
  // Bytes taken from the terminal by one read.
  static constexpr std::size_t kReadSize = 256;

  TerminalKeyboard(TerminalSession& session, const KeySequences& sequences, int fd)
      : session_(session), decoder_(sequences), fd_(fd) {}

  Key readKey() override;
  bool keyWaiting() override;
  // Reads what the terminal holds into the keys not yet taken and decodes them to find the break
  // key.
  bool breakTyped() override;
  void discardTypeAhead() override;
  bool isConsole() const override { return true; }

 private:
  TerminalSession::Wait fill(int timeoutMs);
  bool readChunk();
  Key take(const KeyDecoder::Result& result);

  TerminalSession& session_;
  KeyDecoder decoder_;
  int fd_;
  std::string pending_;  // bytes read but not yet decoded
  bool breakPending_ = false;
};

}  // namespace leafturn::host
