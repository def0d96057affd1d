#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DialogueRig.h"
#include "dialogue/FaultHandler.h"
#include "dialogue/FaultTrap.h"
#include "dialogue/ProgramEnd.h"
#include "dialogue/ProgramFinished.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

// What a user sees of each fault code: the rows the handler shows before its wait, where the
// dialogue resumes, and the message the fault stop shows when the code comes while a fault is
// being handled.
struct CodeCase {
  const char* name;
  FaultCode code;
  const char* message;
  std::vector<std::string> handlerRows;
  ResumePoint resumesAt;
};

void PrintTo(const CodeCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<std::string> kQuestionMark = {"?"};

std::vector<CodeCase> codes() {
  using enum FaultCode;
  return {
      {.name = "5 illegal function call",
       .code = IllegalFunctionCall,
       .message = "Illegal function call",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "14 out of string space",
       .code = OutOfStringSpace,
       .message = "Out of string space",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "24 device timeout",
       .code = DeviceTimeout,
       .message = "Device timeout",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      // The only code that waits for the printer and goes back to its prompt, the file left
      // where the pass stopped.
      {.name = "25 device fault",
       .code = DeviceFault,
       .message = "Device fault",
       .handlerRows = {"", "                   Your printer is not on-line ** PRESS <ENTER>"},
       .resumesAt = ResumePoint::Ready},
      {.name = "27 out of paper",
       .code = OutOfPaper,
       .message = "Out of paper",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "52 bad file name or number",
       .code = BadFileNameOrNumber,
       .message = "Bad file name or number",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      // The only code that names the file, the last one entered.
      {.name = "53 file not found",
       .code = FileNotFound,
       .message = "File not found",
       .handlerRows = {"", "      DOC.TXT ....does NOT exist....try again. ?"},
       .resumesAt = ResumePoint::Top},
      {.name = "55 file already open",
       .code = FileAlreadyOpen,
       .message = "File already open",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "57 device I/O error",
       .code = DeviceIOError,
       .message = "Device I/O error",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "62 input past end of file",
       .code = InputPastEndOfFile,
       .message = "Input past end of file",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "64 bad file name",
       .code = BadFileName,
       .message = "Bad file name",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "68 device unavailable",
       .code = DeviceUnavailable,
       .message = "Device unavailable",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "70 permission denied",
       .code = PermissionDenied,
       .message = "Permission denied",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "71 disk not ready",
       .code = DiskNotReady,
       .message = "Disk not ready",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "72 disk-media error",
       .code = DiskMediaError,
       .message = "Disk-media error",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "75 path/file access error",
       .code = PathFileAccessError,
       .message = "Path/File access error",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      {.name = "76 path not found",
       .code = PathNotFound,
       .message = "Path not found",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
      // A code without a message of its own.
      {.name = "no code",
       .code = None,
       .message = "Unprintable error",
       .handlerRows = kQuestionMark,
       .resumesAt = ResumePoint::Top},
  };
}

// The fault trap and handler of the dialogue over the text I/O layer on fakes, with DOC.TXT
// open as file number 1, the way a fault finds them during a document.
class FaultCodeScreen : public ::testing::TestWithParam<CodeCase> {
 protected:
  FaultCodeScreen() {
    rig.files.open(settings.fileName, PagePrinter::kFileNumber);
    rig.printer.printItem("L1", ItemSeparator::LineEnd);
  }

  DocumentRig rig;
  JobSettings settings{.fileName = "DOC.TXT", .linesPerPage = 3, .pageNumberAnswer = "N"};
  ProgramEnd end{rig.console, rig.keys, rig.files, rig.printer, rig.process};
  FaultHandler handler{rig.console, rig.layer.input, rig.files, settings};
  FaultTrap trap{rig.console, end, handler};
};

TEST_P(FaultCodeScreen, HandlerShowsItsRowsWaitsForEnterAndSaysWhereTheDialogueResumes) {
  const CodeCase& c = GetParam();
  rig.answer({""});
  trap.record(Fault(c.code, "open"));
  EXPECT_EQ(trap.runHandler(), c.resumesAt);
  EXPECT_FALSE(trap.isHandling());
  EXPECT_EQ(rig.transcript(), c.handlerRows);
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
  // Going back to the printer prompt keeps the file where the pass stopped; starting over
  // closes it for the next document.
  EXPECT_EQ(rig.fs.openCount(), c.resumesAt == ResumePoint::Ready ? 1 : 0);
}

TEST_P(FaultCodeScreen, ArrivingWhileAFaultIsHandledStopsWithItsMessage) {
  const CodeCase& c = GetParam();
  trap.record(Fault(FaultCode::FileNotFound, "open"));
  EXPECT_THROW(trap.record(Fault(c.code, "close")), ProgramFinished);
  EXPECT_EQ(rig.transcript(), (std::vector<std::string>{"", std::string(c.message) + " in close",
                                                        "", "Hit any key to return to system"}));
  EXPECT_EQ(rig.fs.openCount(), 0);
  EXPECT_EQ(rig.device.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, FaultCodeScreen, ::testing::ValuesIn(codes()), CaseNamed());

}  // namespace
}  // namespace leafturn::testing
