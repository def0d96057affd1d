#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "devices/HostError.h"
#include "host/files/HostPath.h"
#include "textio/HostErrorFaults.h"

namespace leafturn::host {
namespace {

// The errno of a refused open, through its refusal class, to the fault the open raises. A
// missing file (ENOENT) is 53 here; a missing directory of the path is told apart before the
// open, when the path is resolved.
TEST(HostErrorOf, AnOpenRefusedWithThisErrnoRaisesItsCode) {
  const struct {
    int error;
    FaultCode code;
  } cases[] = {
      {.error = ENOTDIR, .code = FaultCode::PathNotFound},
      {.error = EISDIR, .code = FaultCode::PathFileAccessError},
      {.error = EACCES, .code = FaultCode::PathFileAccessError},
      {.error = EPERM, .code = FaultCode::PathFileAccessError},
      {.error = EBUSY, .code = FaultCode::PermissionDenied},
      {.error = ETXTBSY, .code = FaultCode::PermissionDenied},
      {.error = EWOULDBLOCK, .code = FaultCode::PermissionDenied},
      {.error = EIO, .code = FaultCode::DeviceIOError},
      {.error = ENOMEDIUM, .code = FaultCode::DiskNotReady},
      {.error = EMEDIUMTYPE, .code = FaultCode::DiskMediaError},
      {.error = ENXIO, .code = FaultCode::DeviceUnavailable},
      {.error = ENODEV, .code = FaultCode::DeviceUnavailable},
      {.error = ENOENT, .code = FaultCode::FileNotFound},
      {.error = ENAMETOOLONG, .code = FaultCode::FileNotFound},
      {.error = ELOOP, .code = FaultCode::FileNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(openFaultCode(hostErrorOf(c.error)), c.code) << strerrorname_np(c.error);
  }
}

}  // namespace
}  // namespace leafturn::host
