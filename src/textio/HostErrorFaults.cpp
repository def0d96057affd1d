/*
 * Translates host errors into fault codes. Each public function first settles the errors that mean
 * something special to its operation and leaves the others to conditionCode, the shared table of
 * drive conditions. Its None result means that the error was a refusal, not a condition.
 */
#include "textio/HostErrorFaults.h"

namespace leafturn {

namespace {

// The conditions of a drive; nothing for a refusal, which each operation maps on its own.
FaultCode conditionCode(HostError error) {
  switch (error) {
    case HostError::NotReady:
      return FaultCode::DiskNotReady;
    case HostError::UnknownMedium:
      return FaultCode::DiskMediaError;
    case HostError::WriteFault:
      return FaultCode::DeviceFault;
    case HostError::OutOfPaper:
      return FaultCode::OutOfPaper;
    case HostError::UnknownUnit:
      return FaultCode::DeviceUnavailable;
    case HostError::LockConflict:
      return FaultCode::PermissionDenied;
    case HostError::DeviceError:
      return FaultCode::DeviceIOError;
    // Named one by one instead of by a default, so that a new error isn't silently taken for a
    // refusal.
    case HostError::PathMissing:
    case HostError::NotFound:
    case HostError::AccessRefused:
      break;
  }
  return FaultCode::None;
}

}  // namespace

FaultCode openFaultCode(HostError error) {
  switch (error) {
    case HostError::PathMissing:
      return FaultCode::PathNotFound;
    case HostError::NotFound:
      return FaultCode::FileNotFound;
    case HostError::AccessRefused:
      return FaultCode::PathFileAccessError;
    default:
      // The refusals are all handled above, so None doesn't come back for them.
      return conditionCode(error);
  }
}

FaultCode readFaultCode(HostError error, bool characterDevice) {
  // Must come before the shared table, which would report DiskNotReady.
  if (characterDevice && error == HostError::NotReady) return FaultCode::DeviceTimeout;
  FaultCode code = conditionCode(error);
  if (code != FaultCode::None) return code;
  // Only refusals get here: AccessRefused becomes PathFileAccessError for a file and DeviceIOError
  // for a character device.
  return characterDevice ? FaultCode::DeviceIOError : FaultCode::PathFileAccessError;
}

FaultCode driveFaultCode(HostError error) {
  switch (error) {
    case HostError::PathMissing:
    // A search doesn't tell a missing directory from a missing name, while an open does.
    case HostError::NotFound:
      return FaultCode::FileNotFound;
    case HostError::AccessRefused:
      return FaultCode::PermissionDenied;
    default:
      return conditionCode(error);
  }
}

}  // namespace leafturn
