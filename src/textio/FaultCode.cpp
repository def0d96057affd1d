/*
 * Gives each fault code its message text. The switch names every enumerator and has no default, so
 * a compiler that checks enum switches can point out a new code without a text. The messages are
 * string literals, so the returned views stay valid for the whole run.
 */
#include "textio/FaultCode.h"

namespace leafturn {

std::string_view faultMessage(FaultCode code) {
  switch (code) {
    case FaultCode::IllegalFunctionCall:
      return "Illegal function call";
    case FaultCode::OutOfStringSpace:
      return "Out of string space";
    case FaultCode::DeviceTimeout:
      return "Device timeout";
    case FaultCode::DeviceFault:
      return "Device fault";
    case FaultCode::OutOfPaper:
      return "Out of paper";
    case FaultCode::BadFileNameOrNumber:
      return "Bad file name or number";
    case FaultCode::FileNotFound:
      return "File not found";
    case FaultCode::FileAlreadyOpen:
      return "File already open";
    case FaultCode::DeviceIOError:
      return "Device I/O error";
    case FaultCode::InputPastEndOfFile:
      return "Input past end of file";
    case FaultCode::BadFileName:
      return "Bad file name";
    case FaultCode::DeviceUnavailable:
      return "Device unavailable";
    case FaultCode::PermissionDenied:
      return "Permission denied";
    case FaultCode::DiskNotReady:
      return "Disk not ready";
    case FaultCode::DiskMediaError:
      return "Disk-media error";
    case FaultCode::PathFileAccessError:
      return "Path/File access error";
    case FaultCode::PathNotFound:
      return "Path not found";
    // Leaves the switch to share the text below with values cast from numbers outside the
    // enumeration; no input goes without a text.
    case FaultCode::None:
      break;
  }
  return "Unprintable error";
}

}  // namespace leafturn
