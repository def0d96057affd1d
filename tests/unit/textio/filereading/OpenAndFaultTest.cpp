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
    host.currentDirectories[3] = "WORK";
    host.addFile("C:\\WORK\\README.TXT", "hello\r\n");
    host.addDirectory("C:\\WORK\\DOCS");
  }

  FakeHostFileSystem host;
  TextFileReader reader{host};
};

TEST_F(TextFileOpen, NameChecksComeInTheirOrder) {
  const struct {
    const char* name;
    int fileNumber;
    FaultCode fault;
  } cases[] = {
      {.name = "", .fileNumber = 1, .fault = FaultCode::BadFileNameOrNumber},
      {.name = "", .fileNumber = 0, .fault = FaultCode::BadFileNameOrNumber},
      {.name = "LPT1:", .fileNumber = 1, .fault = FaultCode::DeviceUnavailable},
      {.name = "lpt1:anything", .fileNumber = 1, .fault = FaultCode::DeviceUnavailable},
      {.name = "Kybd:", .fileNumber = 1, .fault = FaultCode::DeviceUnavailable},
      {.name = "pipe:", .fileNumber = 1, .fault = FaultCode::DeviceUnavailable},
      {.name = "LPT1:", .fileNumber = 0, .fault = FaultCode::BadFileNameOrNumber},
      {.name = "*.txt", .fileNumber = 1, .fault = FaultCode::BadFileName},
      {.name = "read?e.txt", .fileNumber = 0, .fault = FaultCode::BadFileName},
      {.name = "a<b", .fileNumber = 1, .fault = FaultCode::BadFileName},
      {.name = "b:readme.txt", .fileNumber = 1, .fault = FaultCode::DeviceUnavailable},
      {.name = "readme.txt", .fileNumber = 0, .fault = FaultCode::BadFileNameOrNumber},
      {.name = "readme.txt", .fileNumber = 256, .fault = FaultCode::BadFileNameOrNumber},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(faultOf([&] { reader.open(c.name, c.fileNumber); }), c.fault)
        << c.name << " #" << c.fileNumber;
  }
  EXPECT_TRUE(host.openedNames.empty());
}

TEST_F(TextFileOpen, AnOpenNumberIsFault55EvenForADeviceName) {
  reader.open("readme.txt", 255);
  EXPECT_EQ(faultOf([&] { reader.open("readme.txt", 255); }), FaultCode::FileAlreadyOpen);
  EXPECT_EQ(faultOf([&] { reader.open("LPT1:", 255); }), FaultCode::FileAlreadyOpen);
  EXPECT_EQ(host.openCount(), 1);
}

TEST_F(TextFileOpen, TheQualifiedNameIsOpened) {
  reader.open("readme.txt", 1);
  reader.open("docs\\..\\README.TXT", 2);
  EXPECT_EQ(host.openedNames,
            (std::vector<std::string>{"C:\\WORK\\README.TXT", "C:\\WORK\\README.TXT"}));
  EXPECT_EQ(reader.readLine(1), "hello");
}

TEST_F(TextFileOpen, RefusalsOfTheHostAndDriveConditions) {
  const struct {
    const char* name;
    std::optional<HostError> condition;
    FaultCode fault;
  } cases[] = {
      {.name = "missing.txt", .condition = std::nullopt, .fault = FaultCode::FileNotFound},
      {.name = "nodir\\readme.txt", .condition = std::nullopt, .fault = FaultCode::PathNotFound},
      {.name = "docs", .condition = std::nullopt, .fault = FaultCode::PathFileAccessError},
      {.name = "readme.txt",
       .condition = HostError::LockConflict,
       .fault = FaultCode::PermissionDenied},
      {.name = "readme.txt",
       .condition = HostError::AccessRefused,
       .fault = FaultCode::PathFileAccessError},
      {.name = "readme.txt", .condition = HostError::NotReady, .fault = FaultCode::DiskNotReady},
      {.name = "readme.txt",
       .condition = HostError::UnknownMedium,
       .fault = FaultCode::DiskMediaError},
      {.name = "readme.txt",
       .condition = HostError::UnknownUnit,
       .fault = FaultCode::DeviceUnavailable},
      {.name = "readme.txt",
       .condition = HostError::DeviceError,
       .fault = FaultCode::DeviceIOError},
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
    bool device;
    FaultCode fault;
  } cases[] = {
      {.condition = HostError::NotReady, .device = false, .fault = FaultCode::DiskNotReady},
      {.condition = HostError::UnknownMedium, .device = false, .fault = FaultCode::DiskMediaError},
      {.condition = HostError::LockConflict, .device = false, .fault = FaultCode::PermissionDenied},
      {.condition = HostError::DeviceError, .device = false, .fault = FaultCode::DeviceIOError},
      {.condition = HostError::AccessRefused,
       .device = false,
       .fault = FaultCode::PathFileAccessError},
      {.condition = HostError::NotReady, .device = true, .fault = FaultCode::DeviceTimeout},
      {.condition = HostError::AccessRefused, .device = true, .fault = FaultCode::DeviceIOError},
      {.condition = HostError::DeviceError, .device = true, .fault = FaultCode::DeviceIOError},
  };
  for (const auto& c : cases) {
    FakeHostFileSystem host;
    host.addFile("C:\\T.TXT", std::string(600, 'a'));
    host.files["C:\\T.TXT"].characterDevice = c.device;
    host.readError = c.condition;
    host.readsBeforeError = 1;
    TextFileReader reader(host);
    reader.open("T.TXT", 1);
    EXPECT_FALSE(reader.atEnd(1));
    EXPECT_EQ(faultOf([&] { reader.readLine(1); }), c.fault);
    EXPECT_EQ(faultOf([&] { reader.atEnd(1); }), c.fault);
    EXPECT_EQ(host.openCount(), 1);
    reader.close(1);
    EXPECT_EQ(host.openCount(), 0);
  }
}

}  // namespace
}  // namespace leafturn
