/*
 * Turns a failed port write into one printer condition. The status byte is judged first; errno
 * decides only when there is no byte or the byte shows no trouble.
 */
#include "host/printer/LpCondition.h"

#include <linux/lp.h>

#include <cerrno>

namespace leafturn::host {

namespace {

// The order settles mixed states: paper out with select low gives OutOfPaper, not NotReady.
std::optional<PrinterCondition> statusCondition(std::uint8_t status) {
  if (status & LP_POUTPA) return PrinterCondition::OutOfPaper;
  if (!(status & LP_PSELECD)) return PrinterCondition::NotReady;
  if (!(status & LP_PERRORP)) return PrinterCondition::WriteFault;  // the error line is active low
  return std::nullopt;
}

PrinterCondition errnoCondition(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
      return PrinterCondition::AccessRefused;
    case ENODEV:
    case ENXIO:
      return PrinterCondition::UnknownUnit;
    // Also takes error 0, from a write that accepted nothing without failing.
    default:
      return PrinterCondition::OtherFailure;
  }
}

}  // namespace

PrinterCondition lpCondition(std::optional<std::uint8_t> status, int error) {
  if (status) {
    if (auto condition = statusCondition(*status)) return *condition;
  }
  return errnoCondition(error);
}

}  // namespace leafturn::host
