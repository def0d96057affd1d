#pragma once

namespace leafturn {

// What the printer device reports when a byte cannot be transferred.
enum class PrinterCondition {
  NotReady,       // 24
  WriteFault,     // 25
  OutOfPaper,     // 27
  UnknownUnit,    // 68
  Refused,        // 68: the transfer was refused without a device condition
  AccessRefused,  // 70: write protection, or a sharing or lock violation
  OtherFailure,   // 57
};

}  // namespace leafturn
