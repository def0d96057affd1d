#pragma once

namespace leafturn {

// The short pause before the final key wait, and the signals that arrive while the program is
// busy.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;

  virtual void pauseBriefly() = 0;
  // Between two lines of a pass: acts on what came since the last look. After a stop and
  // continue the terminal is taken back and redrawn at once; an ending signal throws
  // SessionEnded. An ending signal always waits for a look (or a wait), so that an open print job
  // can still be cancelled.
  virtual void actOnSignals() = 0;
};

}  // namespace leafturn
