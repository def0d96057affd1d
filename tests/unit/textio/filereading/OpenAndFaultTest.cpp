/*
 * Checks how a text file reader turns bad names, host refusals and failed reads or closes into
 * fault codes, and what state each failure leaves behind. Tests drive the reader against a fake
 * host whose files and pending errors are set first, catch the fault code with a lambda, then look
 * at the host's record of opens or use the number again. Tables of cases pair one input with one
 * expected code, and their order-sensitive rows fix which check wins when two would fail. A failed
 * open or close leaves its file number free, whereas a failed read leaves the file open until it
 * is closed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FaultOf.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;
using testing::faultOf;

// Gives each test a new host and reader, so that no open number or pending error carries over from
// one test to the next.
class TextFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes WORK the current directory that bare names are resolved in: "readme.txt" is expected
    // to reach the host as C:\WORK\README.TXT.
    host.currentDirectories[3] = "WORK";
    host.addFile("C:\\WORK\\README.TXT", "hello\r\n");
    host.addDirectory("C:\\WORK\\DOCS");
  }

  // Must be declared before the reader, which is built from it: members are constructed in this
  // order and destroyed in reverse, so the host outlives the reader.
  FakeHostFileSystem host;
  // Bound to the host before SetUp fills it. The tests count on the reader acting on this same
  // host object, since they change its errors between calls and read its counts afterwards.
  TextFileReader reader{host};
};

// A name and number that open refuses before the host sees them; `name` says what is wrong.
struct NameCheckCase {
  const char* name;
  const char* typed;
  // Valid numbers run from 1 to 255; the rows use 0 and 256 as the nearest values outside.
  int fileNumber;
  FaultCode fault;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failure would show the case as raw bytes.
void PrintTo(const NameCheckCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class NameCheck : public TextFileOpen, public ::testing::WithParamInterface<NameCheckCase> {};

// The rows with two things wrong settle the order. "read?e.txt" as number 0 gives BadFileName, so
// a bad character is found before a bad number; "LPT1:" as number 0 gives BadFileNameOrNumber, so
// a bad number is found before an unavailable device.
TEST_P(NameCheck, NameChecksComeInTheirOrder) {
  const NameCheckCase& c = GetParam();
  EXPECT_EQ(faultOf([&] { reader.open(c.typed, c.fileNumber); }), c.fault);
  // The fault code alone would not show who refused the name; an empty list shows that the reader
  // did so without passing anything to the host.
  EXPECT_TRUE(host.openedNames.empty());
}

// Device names are matched in any letter case and with text after the colon, as "lpt1:anything"
// and "Kybd:" show. The empty name with number 0 cannot tell which check came first, because both
// faults share one code.
INSTANTIATE_TEST_SUITE_P(Names, NameCheck,
                         ::testing::Values(NameCheckCase{.name = "no name",
                                                         .typed = "",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::BadFileNameOrNumber},
                                           NameCheckCase{.name = "no name and number 0",
                                                         .typed = "",
                                                         .fileNumber = 0,
                                                         .fault = FaultCode::BadFileNameOrNumber},
                                           NameCheckCase{.name = "the printer",
                                                         .typed = "LPT1:",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::DeviceUnavailable},
                                           NameCheckCase{.name = "the printer with more after it",
                                                         .typed = "lpt1:anything",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::DeviceUnavailable},
                                           NameCheckCase{.name = "the keyboard",
                                                         .typed = "Kybd:",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::DeviceUnavailable},
                                           NameCheckCase{.name = "an unknown device",
                                                         .typed = "pipe:",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::DeviceUnavailable},
                                           NameCheckCase{.name = "the printer as number 0",
                                                         .typed = "LPT1:",
                                                         .fileNumber = 0,
                                                         .fault = FaultCode::BadFileNameOrNumber},
                                           NameCheckCase{.name = "a star",
                                                         .typed = "*.txt",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::BadFileName},
                                           NameCheckCase{.name = "a question mark as number 0",
                                                         .typed = "read?e.txt",
                                                         .fileNumber = 0,
                                                         .fault = FaultCode::BadFileName},
                                           NameCheckCase{.name = "a bad character",
                                                         .typed = "a<b",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::BadFileName},
                                           NameCheckCase{.name = "another drive",
                                                         .typed = "b:readme.txt",
                                                         .fileNumber = 1,
                                                         .fault = FaultCode::DeviceUnavailable},
                                           NameCheckCase{.name = "number 0",
                                                         .typed = "readme.txt",
                                                         .fileNumber = 0,
                                                         .fault = FaultCode::BadFileNameOrNumber},
                                           NameCheckCase{.name = "number 256",
                                                         .typed = "readme.txt",
                                                         .fileNumber = 256,
                                                         .fault = FaultCode::BadFileNameOrNumber}),
                         testing::CaseNamed());

// On a free number "LPT1:" gives DeviceUnavailable, so getting FileAlreadyOpen here shows that the
// check for a number in use comes before the device check.
TEST_F(TextFileOpen, AnOpenNumberIsFault55EvenForADeviceName) {
  reader.open("readme.txt", 255);
  EXPECT_EQ(faultOf([&] { reader.open("readme.txt", 255); }), FaultCode::FileAlreadyOpen);
  EXPECT_EQ(faultOf([&] { reader.open("LPT1:", 255); }), FaultCode::FileAlreadyOpen);
  // The two refused opens neither closed the first file nor left another one open on the host.
  EXPECT_EQ(host.openCount(), 1);
}

// Both spellings must come out as one name: the first gains the drive, the current directory and
// upper case, and in the second "docs\.." cancels out. Two numbers may hold the same file at once.
TEST_F(TextFileOpen, TheQualifiedNameIsOpened) {
  reader.open("readme.txt", 1);
  reader.open("docs\\..\\README.TXT", 2);
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ(host.openedNames,
            (std::vector<std::string>{"C:\\WORK\\README.TXT", "C:\\WORK\\README.TXT"}));
  EXPECT_EQ(reader.nextLine(1).value(), "hello");
}

// An open the host refuses, by the name or by a condition of the drive.
struct RefusalCase {
  const char* name;
  const char* typed;
  // With nullopt the host judges the name by its own files and directories; with a value, a name
  // that would otherwise open is refused for that condition.
  std::optional<HostError> condition;
  FaultCode fault;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenRefusal : public TextFileOpen, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenRefusal, RefusalsOfTheHostAndDriveConditions) {
  const RefusalCase& c = GetParam();
  // Has to be set before the open.
  host.openError = c.condition;
  EXPECT_EQ(faultOf([&] { reader.open(c.typed, 1); }), c.fault);
  // Cleared so that the second open can succeed; otherwise it would meet the same condition and
  // tell nothing about the number.
  host.openError.reset();
  reader.open("readme.txt", 1);  // the failed open left the number free
  EXPECT_EQ(reader.nextLine(1).value(), "hello");
}

// The first three rows depend on what SetUp created: WORK exists but holds no MISSING.TXT, so the
// file is not found; NODIR does not exist, so the path is not found; DOCS exists but is a
// directory, so access fails. A lock conflict and refused access have different codes,
// PermissionDenied and PathFileAccessError.
INSTANTIATE_TEST_SUITE_P(Refusals, OpenRefusal,
                         ::testing::Values(RefusalCase{.name = "a missing file",
                                                       .typed = "missing.txt",
                                                       .condition = std::nullopt,
                                                       .fault = FaultCode::FileNotFound},
                                           RefusalCase{.name = "a missing folder",
                                                       .typed = "nodir\\readme.txt",
                                                       .condition = std::nullopt,
                                                       .fault = FaultCode::PathNotFound},
                                           RefusalCase{.name = "a folder",
                                                       .typed = "docs",
                                                       .condition = std::nullopt,
                                                       .fault = FaultCode::PathFileAccessError},
                                           RefusalCase{.name = "a lock conflict",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::LockConflict,
                                                       .fault = FaultCode::PermissionDenied},
                                           RefusalCase{.name = "access refused",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::AccessRefused,
                                                       .fault = FaultCode::PathFileAccessError},
                                           RefusalCase{.name = "a drive not ready",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::NotReady,
                                                       .fault = FaultCode::DiskNotReady},
                                           RefusalCase{.name = "an unknown medium",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::UnknownMedium,
                                                       .fault = FaultCode::DiskMediaError},
                                           RefusalCase{.name = "an unknown unit",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::UnknownUnit,
                                                       .fault = FaultCode::DeviceUnavailable},
                                           RefusalCase{.name = "a device error",
                                                       .typed = "readme.txt",
                                                       .condition = HostError::DeviceError,
                                                       .fault = FaultCode::DeviceIOError}),
                         testing::CaseNamed());

TEST_F(TextFileOpen, ANumberNotOpenIsFault52ForReadingAndPassedOverByClose) {
  // Nothing is open in this test, so 1 and 2 are valid but unused, while 0 and 256 lie outside the
  // range. Reading treats both kinds alike, and close accepts both without a fault, so a caller
  // may close a number without knowing whether it is open.
  for (int number : {0, 1, 2, 256}) {
    EXPECT_EQ(faultOf([&] { reader.atEnd(number); }), FaultCode::BadFileNameOrNumber);
    EXPECT_EQ(faultOf([&] { reader.nextLine(number); }), FaultCode::BadFileNameOrNumber);
    EXPECT_EQ(faultOf([&] { reader.close(number); }), std::nullopt);
  }
}

// The numbers include both ends of the range, 1 and 255, so a sweep that stops one short would
// leave a file open.
TEST_F(TextFileOpen, CloseAllClosesEveryFileOnTheHost) {
  reader.open("readme.txt", 1);
  reader.open("readme.txt", 7);
  reader.open("readme.txt", 255);
  reader.closeAll();
  EXPECT_EQ(host.openCount(), 0);
  // Opening 7 again shows that the reader has freed the number too; a fault here would escape and
  // fail the test.
  reader.open("readme.txt", 7);
}

TEST_F(TextFileOpen, AFailingCloseRaisesItsCodeAndFreesTheNumber) {
  reader.open("readme.txt", 1);
  host.closeError = HostError::DeviceError;
  EXPECT_EQ(faultOf([&] { reader.close(1); }), FaultCode::DeviceIOError);
  host.closeError.reset();
  // Had the failed close kept the number, this open would give FileAlreadyOpen instead of no
  // fault.
  EXPECT_EQ(faultOf([&] { reader.open("readme.txt", 1); }), std::nullopt);
}

// A read the host fails, on a disk file or on a character device.
struct ReadFailureCase {
  const char* name;
  HostError condition;
  // Selects between two mappings, since the same host condition can raise one code for a disk file
  // and another for a character device.
  bool device;
  FaultCode fault;
};

void PrintTo(const ReadFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadFailure : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadFailure, ReadFailuresRaiseTheirCodesAndLeaveTheFileOpen) {
  const ReadFailureCase& c = GetParam();
  FakeHostFileSystem host;
  // The 600 bytes hold no line end, so nextLine cannot complete a line from the first load and has
  // to ask the host again.
  host.addFile("C:\\T.TXT", std::string(600, 'a'));
  host.files["C:\\T.TXT"].characterDevice = c.device;
  host.readError = c.condition;
  // The first read succeeds and the next one fails, which puts the fault in the middle of a line
  // rather than at the start of the file.
  host.readsBeforeError = 1;
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  // Answered from the read that succeeds, so the coming error does not show yet.
  EXPECT_FALSE(reader.atEnd(1));
  EXPECT_EQ(faultOf([&] { reader.nextLine(1); }), c.fault);
  // The fault is raised again on the next call: the bytes already loaded are neither handed out as
  // a short line nor taken for the end of the file.
  EXPECT_EQ(faultOf([&] { reader.atEnd(1); }), c.fault);
  // Unlike a failed open, a failed read does not release the file, so the caller still has to
  // close it.
  EXPECT_EQ(host.openCount(), 1);
  reader.close(1);
  EXPECT_EQ(host.openCount(), 0);
}

// Three conditions appear for both kinds. NotReady is DiskNotReady on a disk but DeviceTimeout on
// a device, AccessRefused is PathFileAccessError on a disk but DeviceIOError on a device, and
// DeviceError is DeviceIOError on both.
INSTANTIATE_TEST_SUITE_P(Conditions, ReadFailure,
                         ::testing::Values(ReadFailureCase{.name = "a disk not ready",
                                                           .condition = HostError::NotReady,
                                                           .device = false,
                                                           .fault = FaultCode::DiskNotReady},
                                           ReadFailureCase{.name = "an unknown medium",
                                                           .condition = HostError::UnknownMedium,
                                                           .device = false,
                                                           .fault = FaultCode::DiskMediaError},
                                           ReadFailureCase{.name = "a lock conflict",
                                                           .condition = HostError::LockConflict,
                                                           .device = false,
                                                           .fault = FaultCode::PermissionDenied},
                                           ReadFailureCase{.name = "a disk's device error",
                                                           .condition = HostError::DeviceError,
                                                           .device = false,
                                                           .fault = FaultCode::DeviceIOError},
                                           ReadFailureCase{.name = "access refused on a disk",
                                                           .condition = HostError::AccessRefused,
                                                           .device = false,
                                                           .fault = FaultCode::PathFileAccessError},
                                           ReadFailureCase{.name = "a device not ready",
                                                           .condition = HostError::NotReady,
                                                           .device = true,
                                                           .fault = FaultCode::DeviceTimeout},
                                           ReadFailureCase{.name = "access refused on a device",
                                                           .condition = HostError::AccessRefused,
                                                           .device = true,
                                                           .fault = FaultCode::DeviceIOError},
                                           ReadFailureCase{.name = "a device's device error",
                                                           .condition = HostError::DeviceError,
                                                           .device = true,
                                                           .fault = FaultCode::DeviceIOError}),
                         testing::CaseNamed());

}  // namespace
}  // namespace leafturn
