#pragma once

namespace leafturn {

// What the printer device reports when a byte cannot be transferred. The printer channel turns
// each into its fault code.
enum class PrinterCondition {
  NotReady,     // off line: the printer is not selected, or its queue takes no jobs
  WriteFault,   // the printer signals an error of its own, or its queue is stopped
  OutOfPaper,   // the printer has run out of paper
  UnknownUnit,  // no such printer: the device is gone or was never there
  // The transfer was refused without a condition of the printer: a queue that cannot be
  // reached or turns the job away.
  Refused,
  AccessRefused,  // write protection, or a sharing or lock violation
  OtherFailure,   // any other failure of the transfer
};

}  // namespace leafturn
