#pragma once

namespace leafturn {

// Ending the process, and the short pause before the final key wait.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;

  virtual void pauseBriefly() = 0;
  // Restores the terminal and ends the process with this status.
  [[noreturn]] virtual void exitProcess(int status) = 0;
};

}  // namespace leafturn
