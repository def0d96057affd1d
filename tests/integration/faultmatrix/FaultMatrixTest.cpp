#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "InjectedFaultFileSystem.h"
#include "dialogue/PagePrinter.h"
#include "dialogue/ScreenTexts.h"
#include "support/AsUnprivilegedUser.h"
#include "support/CaseName.h"
#include "support/TempTree.h"
#include "textio/Fault.h"
#include "unit/dialogue/DialogueRig.h"

namespace leafturn::testing {
namespace {

using namespace texts;

// The steps of a document at which a fault can arise: the listing of a typed path, the open
// after the file name, the odd pass, the reopening after the turn-over wait and the even pass.
enum class Step { Listing, Open, OddPass, Reopening, EvenPass, Nowhere };

const char* stepName(Step step) {
  switch (step) {
    case Step::Listing:
      return "listing";
    case Step::Open:
      return "open";
    case Step::OddPass:
      return "odd pass";
    case Step::Reopening:
      return "reopening";
    case Step::EvenPass:
      return "even pass";
    case Step::Nowhere:
      break;
  }
  return "no fault";
}

using RealRig = BasicDialogueRig<InjectedFaultFileSystem>;

// Another process holding a write lease on a file: every other open of it, root's too, is a
// sharing conflict until the lease is given up.
class LeaseHolder {
 public:
  explicit LeaseHolder(const std::filesystem::path& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      signal(SIGIO, SIG_IGN);  // the lease break is announced by SIGIO
      int fd = ::open(file.c_str(), O_RDWR);
      char held = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 1 : 0;
      if (write(ready[1], &held, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    char held = 0;
    if (read(ready[0], &held, 1) != 1) held = 0;
    held_ = held == 1;
    close(ready[0]);
    close(ready[1]);
  }
  ~LeaseHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// One run's surroundings: the tree, the program on its fakes, and a lease holder if one is
// needed.
struct Situation {
  explicit Situation(std::size_t stringSpace) : rig(stringSpace) {
    tree.write("DOC.TXT", textLines(8));
  }

  void holdLease(const std::string& name) {
    lease.emplace(tree.path(name));
    EXPECT_TRUE(lease->held()) << "no write lease on " << name;
  }
  // Stands the file's directory aside, so that the path is missing.
  void removeDirectory(const std::string& name) {
    std::filesystem::rename(tree.path(name), tree.path(name + ".gone"));
  }

  TempTree tree;
  RealRig rig;
  std::optional<LeaseHolder> lease;
};

using Arrange = std::function<void(Situation&)>;

struct Case {
  const char* name;
  Step step;
  FaultCode code;
  std::string typed;          // the drive or directory to list, else the file name
  Arrange arrange = nullptr;  // before the run
  Arrange betweenPasses = nullptr;
  std::string printed = {};   // what the printer receives over the whole run
  bool unprivileged = false;  // the host refuses only an unprivileged user here
  std::size_t stringSpace = TextFileReader::kDefaultStringSpace;
};

// The printer bytes of DOC.TXT at three lines a page, no page numbers.
const std::string kOdd = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine;
const std::string kEven = printedLines(4, 6) + kFormFeedLine + kFormFeedLine;
// The bytes of the printed stream at which the second line of each pass starts.
const std::size_t kSecondLineOfOddPass = printed("L1").size();
const std::size_t kSecondLineOfEvenPass = kOdd.size() + printed("L4").size();
const std::string kLongLine = std::string(40000, 'x');
const std::string kRoomyLine = std::string(2000, 'x');
constexpr std::size_t kSmallStringSpace = 1024;

// Runs the document's road through the text I/O layer alone and tells where the first fault
// arose and its code.
std::pair<Step, FaultCode> firstFault(const Case& c) {
  Situation s(c.stringSpace);
  if (c.arrange) c.arrange(s);
  RealRig& rig = s.rig;
  Step step = Step::Listing;
  try {
    if (c.step == Step::Listing) rig.lister.listDirectory(c.typed + "*.*");
    step = Step::Open;
    rig.files.open(c.typed, 1);
    PagePrinter pages(rig.files, rig.printer);
    const JobSettings settings{c.typed, 3, "N"};
    step = Step::OddPass;
    pages.printOddPages(settings);
    rig.files.close(1);
    if (c.betweenPasses) c.betweenPasses(s);
    step = Step::Reopening;
    rig.files.open(c.typed, 1);
    step = Step::EvenPass;
    pages.printEvenPages(settings);
    rig.files.close(1);
  } catch (const Fault& fault) {
    return {step, fault.code()};
  }
  return {Step::Nowhere, FaultCode::None};
}

// The answers up to the step, then those the fault handler and the resumption need.
void typeAnswers(RealRig& rig, const Case& c) {
  if (c.step == Step::Listing) {
    rig.answer({"y", c.typed});
  } else {
    rig.answer({"n", c.typed});
  }
  if (c.step != Step::Listing && c.step != Step::Open) {
    rig.answer({"3", "n", "", ""});                 // lines, numbers, confirmation, printer ready
    if (c.step != Step::OddPass) rig.answer({""});  // the turn-over wait
  }
  if (c.code == FaultCode::DeviceFault) {
    rig.answer({"", "", "", "n"});  // not on line, ready again, turn-over, no other document
  } else {
    rig.answer({"", "n", ""});  // "? ", then the directory question again and no file
  }
}

void checkDialogue(const Case& c) {
  Situation s(c.stringSpace);
  if (c.arrange) c.arrange(s);
  RealRig& rig = s.rig;
  bool turned = false;
  rig.atKeyWait = [&] {
    if (turned || !c.betweenPasses || !rig.onScreen(kPressAnyKey)) return;
    turned = true;
    c.betweenPasses(s);
  };
  typeAnswers(rig, c);
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());

  const auto rows = rig.transcript();
  const std::string missingName = c.step == Step::Listing ? "" : c.typed;
  const std::vector<std::string> startOver = {"", answered(kDirectoryQuestion, "n")};
  if (c.code == FaultCode::DeviceFault) {
    EXPECT_TRUE(showedInOrder(rows, {"", trimmed(kPrinterNotOnLine), "",
                                     std::string(kPrinterOnLine), std::string(kPressReturn)}));
    EXPECT_EQ(rig.timesShown(kPrinterOnLine), 2) << "resumed at the printer-ready prompt";
  } else if (c.code == FaultCode::FileNotFound) {
    std::vector<std::string> expected = {missingFileRow(missingName)};
    expected.insert(expected.end(), startOver.begin(), startOver.end());
    EXPECT_TRUE(showedInOrder(rows, expected)) << "the file-not-found line, then Top";
  } else {
    std::vector<std::string> expected = {"?"};
    expected.insert(expected.end(), startOver.begin(), startOver.end());
    EXPECT_TRUE(showedInOrder(rows, expected)) << "only \"? \", then Top";
    EXPECT_FALSE(rig.showed(missingFileRow(missingName)));
    EXPECT_FALSE(rig.showed(trimmed(kPrinterNotOnLine)));
  }
  EXPECT_EQ(rig.device.bytes, c.printed);
  EXPECT_EQ(rig.fs.openFiles, 0) << "the handler closes file number 1";
}

void checkCase(const Case& c) {
  const auto [step, code] = firstFault(c);
  EXPECT_EQ(stepName(step), std::string(stepName(c.step)));
  EXPECT_EQ(static_cast<int>(code), static_cast<int>(c.code));
  checkDialogue(c);
}

// The printer fails once at byte `offset` of the printed stream.
Arrange printerFailsAt(std::size_t offset, PrinterCondition condition) {
  return [=](Situation& s) { s.rig.device.failAtByte(offset, condition); };
}

Arrange searchFails(HostError error) {
  return [=](Situation& s) { s.rig.fs.searchError = error; };
}

Arrange openFails(int opensBefore, HostError error) {
  return [=](Situation& s) {
    s.rig.fs.openError = error;
    s.rig.fs.opensBeforeError = opensBefore;
  };
}

Arrange readFails(int readsBefore, HostError error) {
  return [=](Situation& s) {
    s.rig.fs.readError = error;
    s.rig.fs.readsBeforeError = readsBefore;
  };
}

// A folder holding doc.txt that an unprivileged user may enter but not list.
void enterOnlyFolder(Situation& s) {
  s.tree.makeDirectory("locked");
  s.tree.write("locked/doc.txt", textLines(8));
  s.tree.makeEnterOnly("locked");
}

Arrange writeDoc(std::string bytes) {
  return [=](Situation& s) { s.tree.write("DOC.TXT", bytes); };
}

// The printer's conditions that take the general fault path, with their codes.
struct PrinterFault {
  const char* name;
  PrinterCondition condition;
  FaultCode code;
};
constexpr PrinterFault kGeneralPrinterFaults[] = {
    {.name = "printer not ready",
     .condition = PrinterCondition::NotReady,
     .code = FaultCode::DeviceTimeout},
    {.name = "printer out of paper",
     .condition = PrinterCondition::OutOfPaper,
     .code = FaultCode::OutOfPaper},
    {.name = "printer unknown unit",
     .condition = PrinterCondition::UnknownUnit,
     .code = FaultCode::DeviceUnavailable},
    {.name = "printer access refused",
     .condition = PrinterCondition::AccessRefused,
     .code = FaultCode::PermissionDenied},
    {.name = "printer other failure",
     .condition = PrinterCondition::OtherFailure,
     .code = FaultCode::DeviceIOError},
};

// Each of them striking byte `offset` of the printed stream in the pass at `step`.
void addGeneralPrinterFaults(std::vector<Case>& cases, Step step, std::size_t offset,
                             const std::string& printedBefore) {
  for (const PrinterFault& fault : kGeneralPrinterFaults) {
    cases.push_back({.name = fault.name,
                     .step = step,
                     .code = fault.code,
                     .typed = "DOC.TXT",
                     .arrange = printerFailsAt(offset, fault.condition),
                     .printed = printedBefore});
  }
}

std::vector<Case> faultMatrix() {
  using enum FaultCode;
  using enum Step;
  const std::string firstLine = printed("L1");
  const std::string evenStart = kOdd + printed("L4");
  std::vector<Case> cases = {
      // The listing of the typed path followed by "*.*".
      {.name = "missing directory",
       .step = Listing,
       .code = FileNotFound,
       .typed = "C:\\NOWHERE\\"},
      {.name = "no entry matches", .step = Listing, .code = FileNotFound, .typed = "ZZ"},
      {.name = "bad pattern", .step = Listing, .code = BadFileName, .typed = "DOCUMENT"},
      {.name = "another drive letter", .step = Listing, .code = DeviceUnavailable, .typed = "Q:"},
      {.name = "unreadable directory",
       .step = Listing,
       .code = PermissionDenied,
       .typed = "LOCKED\\",
       .arrange =
           [](Situation& s) {
             s.tree.makeDirectory("LOCKED");
             s.tree.lock("LOCKED");
           },
       .unprivileged = true},
      {.name = "a folder that may be entered but not listed",
       .step = Listing,
       .code = PermissionDenied,
       .typed = "locked\\",
       .arrange = enterOnlyFolder,
       .unprivileged = true},
      {.name = "drive not ready",
       .step = Listing,
       .code = DiskNotReady,
       .typed = "C:\\",
       .arrange = searchFails(HostError::NotReady)},
      {.name = "unknown medium",
       .step = Listing,
       .code = DiskMediaError,
       .typed = "C:\\",
       .arrange = searchFails(HostError::UnknownMedium)},
      {.name = "drive's device error",
       .step = Listing,
       .code = DeviceIOError,
       .typed = "C:\\",
       .arrange = searchFails(HostError::DeviceError)},

      // The open after the file name.
      {.name = "missing file", .step = Open, .code = FileNotFound, .typed = "MISSING.TXT"},
      {.name = "missing directory", .step = Open, .code = PathNotFound, .typed = "NODIR\\X.TXT"},
      {.name = "a directory opened as a file",
       .step = Open,
       .code = PathFileAccessError,
       .typed = "SUB",
       .arrange = [](Situation& s) { s.tree.makeDirectory("SUB"); }},
      {.name = "bad name", .step = Open, .code = BadFileName, .typed = "A<B.TXT"},
      {.name = "another drive letter", .step = Open, .code = DeviceUnavailable, .typed = "Q:X.TXT"},
      {.name = "device name", .step = Open, .code = DeviceUnavailable, .typed = "LPT1:"},
      {.name = "write lease held by another opener",
       .step = Open,
       .code = PermissionDenied,
       .typed = "DOC.TXT",
       .arrange = [](Situation& s) { s.holdLease("DOC.TXT"); }},
      {.name = "unreadable file",
       .step = Open,
       .code = PathFileAccessError,
       .typed = "DOC.TXT",
       .arrange = [](Situation& s) { s.tree.lock("DOC.TXT"); },
       .unprivileged = true},
      {.name = "a name only a listing could find, in a folder that may not be listed",
       .step = Open,
       .code = PathFileAccessError,
       .typed = "locked\\DOC.TXT",
       .arrange = enterOnlyFolder,
       .unprivileged = true},
      {.name = "drive not ready",
       .step = Open,
       .code = DiskNotReady,
       .typed = "DOC.TXT",
       .arrange = openFails(0, HostError::NotReady)},
      {.name = "unknown medium",
       .step = Open,
       .code = DiskMediaError,
       .typed = "DOC.TXT",
       .arrange = openFails(0, HostError::UnknownMedium)},
      {.name = "drive's device error",
       .step = Open,
       .code = DeviceIOError,
       .typed = "DOC.TXT",
       .arrange = openFails(0, HostError::DeviceError)},

      // The odd pass. A printer fault strikes the second line, so the first one stays sent.
      {.name = "printer write fault",
       .step = OddPass,
       .code = DeviceFault,
       .typed = "DOC.TXT",
       .arrange = printerFailsAt(kSecondLineOfOddPass, PrinterCondition::WriteFault),
       .printed = firstLine + printedLines(3, 5) + kFormFeedLine + kFormFeedLine + kEven},
      {.name = "no printer",
       .step = OddPass,
       .code = DeviceUnavailable,
       .typed = "DOC.TXT",
       .arrange = [](Situation& s) { s.rig.device.refuseOpens = 1; }},
      {.name = "line over 32767 bytes",
       .step = OddPass,
       .code = IllegalFunctionCall,
       .typed = "DOC.TXT",
       .arrange = writeDoc("L1\r\n" + kLongLine + "\r\nL3\r\n"),
       .printed = firstLine},
      {.name = "no string space for the line",
       .step = OddPass,
       .code = OutOfStringSpace,
       .typed = "DOC.TXT",
       .arrange = writeDoc("L1\r\n" + kRoomyLine + "\r\nL3\r\n"),
       .printed = firstLine,
       .stringSpace = kSmallStringSpace},
      // Reading a process's memory at offset 0 fails with EIO on every Linux.
      {.name = "read failure of the disk",
       .step = OddPass,
       .code = DeviceIOError,
       .typed = "C:\\PROC\\SELF\\MEM"},
      // The first load holds the whole file; the second one, after L8, fails.
      {.name = "drive not ready",
       .step = OddPass,
       .code = DiskNotReady,
       .typed = "DOC.TXT",
       .arrange = readFails(1, HostError::NotReady),
       .printed = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {.name = "unknown medium",
       .step = OddPass,
       .code = DiskMediaError,
       .typed = "DOC.TXT",
       .arrange = readFails(1, HostError::UnknownMedium),
       .printed = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {.name = "sharing conflict while reading",
       .step = OddPass,
       .code = PermissionDenied,
       .typed = "DOC.TXT",
       .arrange = readFails(1, HostError::LockConflict),
       .printed = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {.name = "refused read",
       .step = OddPass,
       .code = PathFileAccessError,
       .typed = "DOC.TXT",
       .arrange = readFails(1, HostError::AccessRefused),
       .printed = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},

      // The reopening of the file after the turn-over wait, changed meanwhile.
      {.name = "file removed",
       .step = Reopening,
       .code = FileNotFound,
       .typed = "DOC.TXT",
       .betweenPasses = [](Situation& s) { std::filesystem::remove(s.tree.path("DOC.TXT")); },
       .printed = kOdd},
      {.name = "its directory removed",
       .step = Reopening,
       .code = PathNotFound,
       .typed = "SUB\\DOC.TXT",
       .arrange =
           [](Situation& s) {
             s.tree.makeDirectory("SUB");
             s.tree.write("SUB/DOC.TXT", textLines(8));
           },
       .betweenPasses = [](Situation& s) { s.removeDirectory("SUB"); },
       .printed = kOdd},
      {.name = "replaced by a directory",
       .step = Reopening,
       .code = PathFileAccessError,
       .typed = "DOC.TXT",
       .betweenPasses =
           [](Situation& s) {
             std::filesystem::remove(s.tree.path("DOC.TXT"));
             s.tree.makeDirectory("DOC.TXT");
           },
       .printed = kOdd},
      {.name = "write lease held by another opener",
       .step = Reopening,
       .code = PermissionDenied,
       .typed = "DOC.TXT",
       .betweenPasses = [](Situation& s) { s.holdLease("DOC.TXT"); },
       .printed = kOdd},
      {.name = "made unreadable",
       .step = Reopening,
       .code = PathFileAccessError,
       .typed = "DOC.TXT",
       .betweenPasses = [](Situation& s) { s.tree.lock("DOC.TXT"); },
       .printed = kOdd,
       .unprivileged = true},
      // The alias keeps naming the file of the odd pages, not the one that took its number.
      {.name = "the file behind its alias removed, another one put beside",
       .step = Reopening,
       .code = FileNotFound,
       .typed = "REPORT~1.TXT",
       .arrange = [](Situation& s) { s.tree.write("report_2026_b.txt", textLines(8)); },
       .betweenPasses =
           [](Situation& s) {
             std::filesystem::remove(s.tree.path("report_2026_b.txt"));
             s.tree.write("report_2026_a.txt", "A\r\n");
           },
       .printed = kOdd},
      {.name = "drive not ready",
       .step = Reopening,
       .code = DiskNotReady,
       .typed = "DOC.TXT",
       .arrange = openFails(1, HostError::NotReady),
       .printed = kOdd},
      {.name = "unknown medium",
       .step = Reopening,
       .code = DiskMediaError,
       .typed = "DOC.TXT",
       .arrange = openFails(1, HostError::UnknownMedium),
       .printed = kOdd},
      {.name = "drive's device error",
       .step = Reopening,
       .code = DeviceIOError,
       .typed = "DOC.TXT",
       .arrange = openFails(1, HostError::DeviceError),
       .printed = kOdd},

      // The even pass. A printer fault strikes its second printed line.
      {.name = "printer write fault",
       .step = EvenPass,
       .code = DeviceFault,
       .typed = "DOC.TXT",
       .arrange = printerFailsAt(kSecondLineOfEvenPass, PrinterCondition::WriteFault),
       .printed = evenStart + printedLines(6, 8) + kFormFeedLine + kFormFeedLine + kEven},
      {.name = "line over 32767 bytes",
       .step = EvenPass,
       .code = IllegalFunctionCall,
       .typed = "DOC.TXT",
       .betweenPasses = writeDoc(textLines(4) + kLongLine),
       .printed = evenStart},
      {.name = "no string space for the line",
       .step = EvenPass,
       .code = OutOfStringSpace,
       .typed = "DOC.TXT",
       .betweenPasses = writeDoc(textLines(4) + kRoomyLine),
       .printed = evenStart,
       .stringSpace = kSmallStringSpace},
      // Two loads in the odd pass, then the even pass's second load, after L8, fails.
      {.name = "drive not ready",
       .step = EvenPass,
       .code = DiskNotReady,
       .typed = "DOC.TXT",
       .arrange = readFails(3, HostError::NotReady),
       .printed = kOdd + printedLines(4, 6) + kFormFeedLine},
      {.name = "unknown medium",
       .step = EvenPass,
       .code = DiskMediaError,
       .typed = "DOC.TXT",
       .arrange = readFails(3, HostError::UnknownMedium),
       .printed = kOdd + printedLines(4, 6) + kFormFeedLine},
      {.name = "drive's device error",
       .step = EvenPass,
       .code = DeviceIOError,
       .typed = "DOC.TXT",
       .arrange = readFails(3, HostError::DeviceError),
       .printed = kOdd + printedLines(4, 6) + kFormFeedLine},
      {.name = "sharing conflict while reading",
       .step = EvenPass,
       .code = PermissionDenied,
       .typed = "DOC.TXT",
       .arrange = readFails(3, HostError::LockConflict),
       .printed = kOdd + printedLines(4, 6) + kFormFeedLine},
      {.name = "refused read",
       .step = EvenPass,
       .code = PathFileAccessError,
       .typed = "DOC.TXT",
       .arrange = readFails(3, HostError::AccessRefused),
       .printed = kOdd + printedLines(4, 6) + kFormFeedLine},
  };
  addGeneralPrinterFaults(cases, OddPass, kSecondLineOfOddPass, firstLine);
  addGeneralPrinterFaults(cases, EvenPass, kSecondLineOfEvenPass, evenStart);
  return cases;
}

std::vector<Case> casesRun(bool unprivileged) {
  std::vector<Case> cases;
  for (Case& c : faultMatrix()) {
    if (c.unprivileged == unprivileged) cases.push_back(std::move(c));
  }
  return cases;
}

// "odd pass" and "printer write fault" give OddPass_PrinterWriteFault.
struct StepAndCaseNamed {
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(stepName(info.param.step)) + "_" + caseName(info.param.name);
  }
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << stepName(c.step) << ", " << c.name << ", code " << static_cast<int>(c.code);
}

class FaultMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrix, TheFaultShowsItsMessageAndTheDialogueResumesWhereItShould) {
  checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FaultMatrix, ::testing::ValuesIn(casesRun(false)),
                         StepAndCaseNamed());

// These refusals need an ordinary user's access rights.
class UnprivilegedFaultMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(UnprivilegedFaultMatrix, TheRefusalShowsItsMessageAndTheDialogueResumesWhereItShould) {
  const Case& c = GetParam();
  asUnprivilegedUser([&c] { checkCase(c); });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, UnprivilegedFaultMatrix, ::testing::ValuesIn(casesRun(true)),
                         StepAndCaseNamed());

}  // namespace
}  // namespace leafturn::testing
