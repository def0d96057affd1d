#include <cerrno>

#include <gtest/gtest.h>

#include <ostream>

#include "devices/HostError.h"
#include "host/files/HostPath.h"
#include "support/CaseName.h"
#include "textio/HostErrorFaults.h"

namespace leafturn::host {
namespace {

// `name` is the errno's own.
struct ErrnoCase {
  const char* name;
  int error;
  FaultCode code;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) {
  *out << c.name;
}

class HostErrorOf : public ::testing::TestWithParam<ErrnoCase> {};

// The errno of a refused open, through its refusal class, to the fault the open raises. A
// missing file (ENOENT) is 53 here; a missing directory of the path is told apart before the
// open, when the path is resolved.
TEST_P(HostErrorOf, AnOpenRefusedWithThisErrnoRaisesItsCode) {
  EXPECT_EQ(openFaultCode(hostErrorOf(GetParam().error)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, HostErrorOf,
    ::testing::Values(
        ErrnoCase{.name = "ENOTDIR", .error = ENOTDIR, .code = FaultCode::PathNotFound},
        ErrnoCase{.name = "EISDIR", .error = EISDIR, .code = FaultCode::PathFileAccessError},
        ErrnoCase{.name = "EACCES", .error = EACCES, .code = FaultCode::PathFileAccessError},
        ErrnoCase{.name = "EPERM", .error = EPERM, .code = FaultCode::PathFileAccessError},
        ErrnoCase{.name = "EBUSY", .error = EBUSY, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "ETXTBSY", .error = ETXTBSY, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "EWOULDBLOCK", .error = EWOULDBLOCK, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "EIO", .error = EIO, .code = FaultCode::DeviceIOError},
        ErrnoCase{.name = "ENOMEDIUM", .error = ENOMEDIUM, .code = FaultCode::DiskNotReady},
        ErrnoCase{.name = "EMEDIUMTYPE", .error = EMEDIUMTYPE, .code = FaultCode::DiskMediaError},
        ErrnoCase{.name = "ENXIO", .error = ENXIO, .code = FaultCode::DeviceUnavailable},
        ErrnoCase{.name = "ENODEV", .error = ENODEV, .code = FaultCode::DeviceUnavailable},
        ErrnoCase{.name = "ENOENT", .error = ENOENT, .code = FaultCode::FileNotFound},
        ErrnoCase{.name = "ENAMETOOLONG", .error = ENAMETOOLONG, .code = FaultCode::FileNotFound},
        ErrnoCase{.name = "ELOOP", .error = ELOOP, .code = FaultCode::FileNotFound}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn::host
