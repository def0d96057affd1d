#pragma once

namespace leafturn {

// What the host file system reports instead of an answer: a refusal of an open, or a condition
// of the drive or device.
enum class HostError {
  PathMissing,    // a directory of the path does not exist or is not a directory
  NotFound,       // the file itself is missing, or any other refusal of the open
  LockConflict,   // a sharing or lock conflict with another user, or write protection
  AccessRefused,  // access refused for another reason: a directory opened as a file, no right
  NotReady,       // the drive or device is not ready
  UnknownMedium,  // unreadable or unknown medium
  WriteFault,
  OutOfPaper,
  UnknownUnit,  // the drive or device does not exist
  DeviceError,  // every other condition
};

}  // namespace leafturn
