/*
 * Drives TextFileReader on a fake host and pins which FaultCode a failing open, read or close
 * raises and what state it leaves. The tests plant files or an error condition in the host, call
 * the reader through faultOf, which yields nullopt when nothing is raised, and then ask the host
 * what was opened. The file number ties the calls together: a successful open takes it, close and
 * closeAll free it, a failed open leaves it free and a failed read keeps it taken.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FakeHostFileSystem.h"
#include "support/FaultOf.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;
using testing::faultOf;

class TextFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entry 3 belongs to drive C, so a bare "readme.txt" resolves to C:\WORK\README.TXT.
    host.currentDirectories[3] = "WORK";
    host.addFile("C:\\WORK\\README.TXT", "hello\r\n");
    host.addDirectory("C:\\WORK\\DOCS");
  }

  FakeHostFileSystem host;
  // Declared after host because it is built on it: members are constructed in this order and
  // destroyed in reverse.
  TextFileReader reader{host};
};

// Rows with two faults at once fix the order. "read?e.txt" with number 0 gives BadFileName, so
// forbidden characters come before the number; "LPT1:" with number 0 gives BadFileNameOrNumber, so
// the number comes before the device name.
TEST_F(TextFileOpen, NameChecksComeInTheirOrder) {
  const struct {
    const char* name;
    int fileNumber;
    FaultCode fault;
  } cases[] = {
      {"", 1, FaultCode::BadFileNameOrNumber},
      {"", 0, FaultCode::BadFileNameOrNumber},
      {"LPT1:", 1, FaultCode::DeviceUnavailable},
      {"lpt1:anything", 1, FaultCode::DeviceUnavailable},
      {"Kybd:", 1, FaultCode::DeviceUnavailable},
      {"pipe:", 1, FaultCode::DeviceUnavailable},
      {"LPT1:", 0, FaultCode::BadFileNameOrNumber},
      {"*.txt", 1, FaultCode::BadFileName},
      {"read?e.txt", 0, FaultCode::BadFileName},
      {"a<b", 1, FaultCode::BadFileName},
      {"b:readme.txt", 1, FaultCode::DeviceUnavailable},
      {"readme.txt", 0, FaultCode::BadFileNameOrNumber},
      {"readme.txt", 256, FaultCode::BadFileNameOrNumber},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(faultOf([&] { reader.open(c.name, c.fileNumber); }), c.fault)
        << c.name << " #" << c.fileNumber;
  }
  // These refusals rest on name and number alone, so the host must not have been asked to open
  // anything.
  EXPECT_TRUE(host.openedNames.empty());
}

TEST_F(TextFileOpen, AnOpenNumberIsFault55EvenForADeviceName) {
  // 255 is the highest number accepted; 256 is refused in the test above.
  reader.open("readme.txt", 255);
  EXPECT_EQ(faultOf([&] { reader.open("readme.txt", 255); }), FaultCode::FileAlreadyOpen);
  EXPECT_EQ(faultOf([&] { reader.open("LPT1:", 255); }), FaultCode::FileAlreadyOpen);
  // The refused opens neither added a host file nor closed the first one.
  EXPECT_EQ(host.openCount(), 1);
}

TEST_F(TextFileOpen, TheQualifiedNameIsOpened) {
  reader.open("readme.txt", 1);
  // The ".." cancels "docs", so both numbers hold the same file at once, which is allowed.
  reader.open("docs\\..\\README.TXT", 2);
  EXPECT_EQ(host.openedNames,
            (std::vector<std::string>{"C:\\WORK\\README.TXT", "C:\\WORK\\README.TXT"}));
  EXPECT_EQ(reader.readLine(1), "hello");
}

TEST_F(TextFileOpen, RefusalsOfTheHostAndDriveConditions) {
  const struct {
    const char* name;
    // With nullopt the refusal comes from the host's contents; the other rows name an existing
    // file, so only the planted condition can refuse it.
    std::optional<HostError> condition;
    FaultCode fault;
  } cases[] = {
      {"missing.txt", std::nullopt, FaultCode::FileNotFound},
      {"nodir\\readme.txt", std::nullopt, FaultCode::PathNotFound},
      {"docs", std::nullopt, FaultCode::PathFileAccessError},
      {"readme.txt", HostError::LockConflict, FaultCode::PermissionDenied},
      {"readme.txt", HostError::AccessRefused, FaultCode::PathFileAccessError},
      {"readme.txt", HostError::NotReady, FaultCode::DiskNotReady},
      {"readme.txt", HostError::UnknownMedium, FaultCode::DiskMediaError},
      {"readme.txt", HostError::UnknownUnit, FaultCode::DeviceUnavailable},
      {"readme.txt", HostError::DeviceError, FaultCode::DeviceIOError},
  };
  for (const auto& c : cases) {
    host.openError = c.condition;
    EXPECT_EQ(faultOf([&] { reader.open(c.name, 1); }), c.fault) << c.name;
  }
  host.openError.reset();
  reader.open("readme.txt", 1);  // every failed open left the number free
  EXPECT_EQ(reader.readLine(1), "hello");
}

TEST_F(TextFileOpen, ANumberNotOpenIsFault52ForReadingAndPassedOverByClose) {
  // 0 and 256 are out of range while 1 and 2 are merely not open; the outcome is the same.
  for (int number : {0, 1, 2, 256}) {
    EXPECT_EQ(faultOf([&] { reader.atEnd(number); }), FaultCode::BadFileNameOrNumber);
    EXPECT_EQ(faultOf([&] { reader.readLine(number); }), FaultCode::BadFileNameOrNumber);
    EXPECT_EQ(faultOf([&] { reader.close(number); }), std::nullopt);
  }
}

TEST_F(TextFileOpen, CloseAllClosesEveryFileOnTheHost) {
  reader.open("readme.txt", 1);
  reader.open("readme.txt", 7);
  reader.open("readme.txt", 255);
  reader.closeAll();
  EXPECT_EQ(host.openCount(), 0);
  // Would raise FileAlreadyOpen if closeAll had left number 7 taken.
  reader.open("readme.txt", 7);
}

TEST_F(TextFileOpen, AFailingCloseRaisesItsCodeAndFreesTheNumber) {
  reader.open("readme.txt", 1);
  host.closeError = HostError::DeviceError;
  EXPECT_EQ(faultOf([&] { reader.close(1); }), FaultCode::DeviceIOError);
  host.closeError.reset();
  EXPECT_EQ(faultOf([&] { reader.open("readme.txt", 1); }), std::nullopt);
}

TEST(TextFileRead, ReadFailuresRaiseTheirCodesAndLeaveTheFileOpen) {
  const struct {
    HostError condition;
    // The same condition can map differently on a character device: NotReady is DiskNotReady on a
    // disk file but DeviceTimeout here.
    bool device;
    FaultCode fault;
  } cases[] = {
      {HostError::NotReady, false, FaultCode::DiskNotReady},
      {HostError::UnknownMedium, false, FaultCode::DiskMediaError},
      {HostError::LockConflict, false, FaultCode::PermissionDenied},
      {HostError::DeviceError, false, FaultCode::DeviceIOError},
      {HostError::AccessRefused, false, FaultCode::PathFileAccessError},
      {HostError::NotReady, true, FaultCode::DeviceTimeout},
      {HostError::AccessRefused, true, FaultCode::DeviceIOError},
      {HostError::DeviceError, true, FaultCode::DeviceIOError},
  };
  for (const auto& c : cases) {
    FakeHostFileSystem host;
    // There is no line end in the 600 bytes, so readLine must ask for more after the first load.
    // That load succeeds and serves atEnd; the second read fails.
    host.addFile("C:\\T.TXT", std::string(600, 'a'));
    host.files["C:\\T.TXT"].characterDevice = c.device;
    host.readError = c.condition;
    host.readsBeforeError = 1;
    TextFileReader reader(host);
    reader.open("T.TXT", 1);
    EXPECT_FALSE(reader.atEnd(1));
    EXPECT_EQ(faultOf([&] { reader.readLine(1); }), c.fault);
    // The fault repeats on the next call instead of passing for the end of the file.
    EXPECT_EQ(faultOf([&] { reader.atEnd(1); }), c.fault);
    EXPECT_EQ(host.openCount(), 1);
    reader.close(1);
    EXPECT_EQ(host.openCount(), 0);
  }
}

}  // namespace
}  // namespace leafturn
