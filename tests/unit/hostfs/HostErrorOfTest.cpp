#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "host/HostPath.h"
#include "textio/HostError.h"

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
      {ENOTDIR, FaultCode::PathNotFound},         {EISDIR, FaultCode::PathFileAccessError},
      {EACCES, FaultCode::PathFileAccessError},   {EPERM, FaultCode::PathFileAccessError},
      {EBUSY, FaultCode::PermissionDenied},       {ETXTBSY, FaultCode::PermissionDenied},
      {EWOULDBLOCK, FaultCode::PermissionDenied}, {EIO, FaultCode::DeviceIOError},
      {ENOMEDIUM, FaultCode::DiskNotReady},       {EMEDIUMTYPE, FaultCode::DiskMediaError},
      {ENXIO, FaultCode::DeviceUnavailable},      {ENODEV, FaultCode::DeviceUnavailable},
      {ENOENT, FaultCode::FileNotFound},          {ENAMETOOLONG, FaultCode::FileNotFound},
      {ELOOP, FaultCode::FileNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(openFaultCode(hostErrorOf(c.error)), c.code) << strerrorname_np(c.error);
  }
}

}  // namespace
}  // namespace leafturn::host
