#pragma once

#include <string_view>

namespace leafturn {

// The code a failing I/O operation raises; the dialogue's fault handler decides by it.
enum class FaultCode : int {
  None = 0,
  IllegalFunctionCall = 5,
  OutOfStringSpace = 14,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  FileAlreadyOpen = 55,
  DeviceIOError = 57,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The message text of a code, or "Unprintable error" for a code that has none.
std::string_view faultMessage(FaultCode code);

}  // namespace leafturn
