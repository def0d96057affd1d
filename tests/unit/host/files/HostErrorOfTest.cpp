#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "devices/HostError.h"
#include "host/files/HostPath.h"
#include "host/files/LinuxFileSystem.h"
#include "support/AsUnprivilegedUser.h"
#include "support/CaseName.h"
#include "support/FaultOf.h"
#include "support/TempTree.h"
#include "textio/HostErrorFaults.h"
#include "textio/TextFileReader.h"

namespace leafturn::host {
namespace {

// A file of the Linux tree that cannot be opened, typed as the user would, and the fault its
// open raises.
struct FailingOpenCase {
  const char* name;
  const char* typed;
  FaultCode code;
  bool unprivileged = false;  // root may read it
};

void PrintTo(const FailingOpenCase& c, std::ostream* out) {
  *out << c.name;
}

// A folder holding one of each kind of entry that refuses to be read as a text file.
class FailingOpen : public ::testing::TestWithParam<FailingOpenCase> {
 protected:
  void SetUp() override {
    tree.write("file.txt", "text\r\n");
    tree.makeDirectory("folder");
    tree.write("secret.txt", "secret\r\n");
    tree.lock("secret.txt");
    std::filesystem::create_symlink("loop.txt", tree.path("loop.txt"));
    makeSocket("sock");
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }

  std::optional<FaultCode> openFault(const std::string& typed) {
    LinuxFileSystem host;
    TextFileReader reader(host);
    return testing::faultOf([&] { reader.open(typed, 1); });
  }

  testing::TempTree tree;

 private:
  void makeSocket(const std::string& name) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = tree.path(name).string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
  }

  int socket_ = -1;
};

// A missing file of an existing folder is 53; a missing folder of the path is told apart
// before the open, when the path is resolved.
TEST_P(FailingOpen, RaisesTheFaultOfItsRefusal) {
  const FailingOpenCase& c = GetParam();
  if (c.unprivileged) {
    testing::asUnprivilegedUser([&] { EXPECT_EQ(openFault(c.typed), c.code); });
  } else {
    EXPECT_EQ(openFault(c.typed), c.code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FailingOpen,
    ::testing::Values(
        FailingOpenCase{
            .name = "a missing file", .typed = "missing.txt", .code = FaultCode::FileNotFound},
        FailingOpenCase{
            .name = "a folder", .typed = "folder", .code = FaultCode::PathFileAccessError},
        FailingOpenCase{.name = "a file without read permission",
                        .typed = "secret.txt",
                        .code = FaultCode::PathFileAccessError,
                        .unprivileged = true},
        FailingOpenCase{.name = "a file taken for a folder",
                        .typed = "file.txt\\x.txt",
                        .code = FaultCode::PathNotFound},
        FailingOpenCase{
            .name = "a link to itself", .typed = "loop.txt", .code = FaultCode::FileNotFound},
        FailingOpenCase{.name = "a socket", .typed = "sock", .code = FaultCode::DeviceUnavailable}),
    testing::CaseNamed());

// `name` is the errno's own. These refusals come from media, locks and drivers that no file of
// a test machine can be made to give, so the errno itself goes through the mapping.
struct ErrnoCase {
  const char* name;
  int error;
  FaultCode code;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) {
  *out << c.name;
}

class HostErrorOf : public ::testing::TestWithParam<ErrnoCase> {};

// The errno of a refused open, through its refusal class, to the fault the open raises.
TEST_P(HostErrorOf, AnOpenRefusedWithThisErrnoRaisesItsCode) {
  EXPECT_EQ(openFaultCode(hostErrorOf(GetParam().error)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, HostErrorOf,
    ::testing::Values(
        ErrnoCase{.name = "EPERM", .error = EPERM, .code = FaultCode::PathFileAccessError},
        ErrnoCase{.name = "EBUSY", .error = EBUSY, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "ETXTBSY", .error = ETXTBSY, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "EWOULDBLOCK", .error = EWOULDBLOCK, .code = FaultCode::PermissionDenied},
        ErrnoCase{.name = "EIO", .error = EIO, .code = FaultCode::DeviceIOError},
        ErrnoCase{.name = "ENOMEDIUM", .error = ENOMEDIUM, .code = FaultCode::DiskNotReady},
        ErrnoCase{.name = "EMEDIUMTYPE", .error = EMEDIUMTYPE, .code = FaultCode::DiskMediaError},
        ErrnoCase{.name = "ENODEV", .error = ENODEV, .code = FaultCode::DeviceUnavailable},
        ErrnoCase{.name = "ENAMETOOLONG", .error = ENAMETOOLONG, .code = FaultCode::FileNotFound}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn::host
