#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InjectedFaultFileSystem.h"
#include "TempTree.h"
#include "dialogue/PagePrinter.h"
#include "dialogue/ScreenTexts.h"
#include "textio/Fault.h"
#include "unit/dialogue/DialogueRig.h"

namespace leafturn::testing {
namespace {

using namespace texts;

// The steps of a document at which a fault can arise.
enum class Step { Listing, Open, OddPass, SecondOpen, EvenPass, Nowhere };

const char* stepName(Step step) {
  switch (step) {
    case Step::Listing:
      return "T5.5 listing";
    case Step::Open:
      return "T9 open";
    case Step::OddPass:
      return "R3 odd pass";
    case Step::SecondOpen:
      return "R7 second open";
    case Step::EvenPass:
      return "R8 even pass";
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
  Case(const char* name, Step step, FaultCode code, std::string typed, Arrange arrange,
       Arrange betweenPasses = nullptr, std::string printed = "", bool unprivileged = false,
       std::size_t stringSpace = TextFileReader::kDefaultStringSpace)
      : name(name),
        step(step),
        code(code),
        typed(std::move(typed)),
        arrange(std::move(arrange)),
        betweenPasses(std::move(betweenPasses)),
        printed(std::move(printed)),
        unprivileged(unprivileged),
        stringSpace(stringSpace) {}

  const char* name;
  Step step;
  FaultCode code;
  std::string typed;  // the drive or directory to list at T5.5, else the file name
  Arrange arrange;    // before the run
  Arrange betweenPasses;
  std::string printed;  // what the printer receives over the whole run
  bool unprivileged;    // the host refuses only an unprivileged user here
  std::size_t stringSpace;
};

// The printer bytes of DOC.TXT at three lines a page, no page numbers.
const std::string kOdd = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine;
const std::string kEven = printedLines(4, 6) + kFormFeedLine + kFormFeedLine;
// Attempts 0 to 25 are the odd pass; attempt 30 is the "L" of L5 in the even pass.
constexpr std::size_t kSecondLineOfOddPass = 4;
constexpr std::size_t kSecondLineOfEvenPass = 30;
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
    step = Step::SecondOpen;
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

// Root may read and list anything, so these refusals are shown by a child that has dropped to
// the user nobody. Its failures are printed by the child; the parent sees its exit status.
void checkUnprivileged(const Case& c) {
  passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no user 'nobody' to drop to";
  std::fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(2);
    checkCase(c);
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop to user 'nobody' here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
}

Arrange printerFails(std::size_t attempt, PrinterCondition condition) {
  return [=](Situation& s) { s.rig.device.failAttempt(attempt, condition); };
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
    {"printer not ready", PrinterCondition::NotReady, FaultCode::DeviceTimeout},
    {"printer out of paper", PrinterCondition::OutOfPaper, FaultCode::OutOfPaper},
    {"printer unknown unit", PrinterCondition::UnknownUnit, FaultCode::DeviceUnavailable},
    {"printer access refused", PrinterCondition::AccessRefused, FaultCode::PermissionDenied},
    {"printer other failure", PrinterCondition::OtherFailure, FaultCode::DeviceIOError},
};

// Each of them striking the transfer attempt `attempt` of the pass at `step`.
void addGeneralPrinterFaults(std::vector<Case>& cases, Step step, std::size_t attempt,
                             const std::string& printedBefore) {
  for (const PrinterFault& fault : kGeneralPrinterFaults) {
    cases.emplace_back(fault.name, step, fault.code, "DOC.TXT",
                       printerFails(attempt, fault.condition), nullptr, printedBefore);
  }
}

std::vector<Case> faultMatrix() {
  using enum FaultCode;
  using enum Step;
  const std::string firstLine = printed("L1");
  const std::string evenStart = kOdd + printed("L4");
  std::vector<Case> cases = {
      // T5.5: the listing of the typed path followed by "*.*".
      {"missing directory", Listing, FileNotFound, "C:\\NOWHERE\\", nullptr},
      {"no entry matches", Listing, FileNotFound, "ZZ", nullptr},
      {"bad pattern", Listing, BadFileName, "DOCUMENT", nullptr},
      {"another drive letter", Listing, DeviceUnavailable, "Q:", nullptr},
      {"unreadable directory", Listing, PermissionDenied, "LOCKED\\",
       [](Situation& s) {
         s.tree.makeDirectory("LOCKED");
         s.tree.lock("LOCKED");
       },
       nullptr, "", true},
      {"a folder that may be entered but not listed", Listing, PermissionDenied, "locked\\",
       enterOnlyFolder, nullptr, "", true},
      {"drive not ready", Listing, DiskNotReady, "C:\\", searchFails(HostError::NotReady)},
      {"unknown medium", Listing, DiskMediaError, "C:\\", searchFails(HostError::UnknownMedium)},
      {"drive's device error", Listing, DeviceIOError, "C:\\", searchFails(HostError::DeviceError)},

      // T9: the open after the file name.
      {"missing file", Open, FileNotFound, "MISSING.TXT", nullptr},
      {"missing directory", Open, PathNotFound, "NODIR\\X.TXT", nullptr},
      {"a directory opened as a file", Open, PathFileAccessError, "SUB",
       [](Situation& s) { s.tree.makeDirectory("SUB"); }},
      {"bad name", Open, BadFileName, "A<B.TXT", nullptr},
      {"another drive letter", Open, DeviceUnavailable, "Q:X.TXT", nullptr},
      {"device name", Open, DeviceUnavailable, "LPT1:", nullptr},
      {"write lease held by another opener", Open, PermissionDenied, "DOC.TXT",
       [](Situation& s) { s.holdLease("DOC.TXT"); }},
      {"unreadable file", Open, PathFileAccessError, "DOC.TXT",
       [](Situation& s) { s.tree.lock("DOC.TXT"); }, nullptr, "", true},
      {"a name only a listing could find, in a folder that may not be listed", Open,
       PathFileAccessError, "locked\\DOC.TXT", enterOnlyFolder, nullptr, "", true},
      {"drive not ready", Open, DiskNotReady, "DOC.TXT", openFails(0, HostError::NotReady)},
      {"unknown medium", Open, DiskMediaError, "DOC.TXT", openFails(0, HostError::UnknownMedium)},
      {"drive's device error", Open, DeviceIOError, "DOC.TXT",
       openFails(0, HostError::DeviceError)},

      // R3: the odd pass. A printer fault strikes the second line, so the first one stays sent.
      {"printer write fault", OddPass, DeviceFault, "DOC.TXT",
       printerFails(kSecondLineOfOddPass, PrinterCondition::WriteFault), nullptr,
       firstLine + printedLines(3, 5) + kFormFeedLine + kFormFeedLine + kEven},
      {"no printer", OddPass, DeviceUnavailable, "DOC.TXT",
       [](Situation& s) { s.rig.device.refuseOpens = 1; }, nullptr, ""},
      {"line over 32767 bytes", OddPass, IllegalFunctionCall, "DOC.TXT",
       writeDoc("L1\r\n" + kLongLine + "\r\nL3\r\n"), nullptr, firstLine},
      {"no string space for the line", OddPass, OutOfStringSpace, "DOC.TXT",
       writeDoc("L1\r\n" + kRoomyLine + "\r\nL3\r\n"), nullptr, firstLine, false,
       kSmallStringSpace},
      // Reading a process's memory at offset 0 fails with EIO on every Linux.
      {"read failure of the disk", OddPass, DeviceIOError, "C:\\PROC\\SELF\\MEM", nullptr, nullptr,
       ""},
      // The first load holds the whole file; the second one, after L8, fails.
      {"drive not ready", OddPass, DiskNotReady, "DOC.TXT", readFails(1, HostError::NotReady),
       nullptr, printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {"unknown medium", OddPass, DiskMediaError, "DOC.TXT", readFails(1, HostError::UnknownMedium),
       nullptr, printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {"sharing conflict while reading", OddPass, PermissionDenied, "DOC.TXT",
       readFails(1, HostError::LockConflict), nullptr,
       printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},
      {"refused read", OddPass, PathFileAccessError, "DOC.TXT",
       readFails(1, HostError::AccessRefused), nullptr,
       printedLines(1, 3) + kFormFeedLine + printedLines(7, 8)},

      // R7: the file opened again after the turn-over wait, changed meanwhile.
      {"file removed", SecondOpen, FileNotFound, "DOC.TXT", nullptr,
       [](Situation& s) { std::filesystem::remove(s.tree.path("DOC.TXT")); }, kOdd},
      {"its directory removed", SecondOpen, PathNotFound, "SUB\\DOC.TXT",
       [](Situation& s) {
         s.tree.makeDirectory("SUB");
         s.tree.write("SUB/DOC.TXT", textLines(8));
       },
       [](Situation& s) { s.removeDirectory("SUB"); }, kOdd},
      {"replaced by a directory", SecondOpen, PathFileAccessError, "DOC.TXT", nullptr,
       [](Situation& s) {
         std::filesystem::remove(s.tree.path("DOC.TXT"));
         s.tree.makeDirectory("DOC.TXT");
       },
       kOdd},
      {"write lease held by another opener", SecondOpen, PermissionDenied, "DOC.TXT", nullptr,
       [](Situation& s) { s.holdLease("DOC.TXT"); }, kOdd},
      {"made unreadable", SecondOpen, PathFileAccessError, "DOC.TXT", nullptr,
       [](Situation& s) { s.tree.lock("DOC.TXT"); }, kOdd, true},
      // The alias keeps naming the file of the odd pages, not the one that took its number.
      {"the file behind its alias removed, another one put beside", SecondOpen, FileNotFound,
       "REPORT~1.TXT", [](Situation& s) { s.tree.write("report_2026_b.txt", textLines(8)); },
       [](Situation& s) {
         std::filesystem::remove(s.tree.path("report_2026_b.txt"));
         s.tree.write("report_2026_a.txt", "A\r\n");
       },
       kOdd},
      {"drive not ready", SecondOpen, DiskNotReady, "DOC.TXT", openFails(1, HostError::NotReady),
       nullptr, kOdd},
      {"unknown medium", SecondOpen, DiskMediaError, "DOC.TXT",
       openFails(1, HostError::UnknownMedium), nullptr, kOdd},
      {"drive's device error", SecondOpen, DeviceIOError, "DOC.TXT",
       openFails(1, HostError::DeviceError), nullptr, kOdd},

      // R8: the even pass. A printer fault strikes its second printed line.
      {"printer write fault", EvenPass, DeviceFault, "DOC.TXT",
       printerFails(kSecondLineOfEvenPass, PrinterCondition::WriteFault), nullptr,
       evenStart + printedLines(6, 8) + kFormFeedLine + kFormFeedLine + kEven},
      {"line over 32767 bytes", EvenPass, IllegalFunctionCall, "DOC.TXT", nullptr,
       writeDoc(textLines(4) + kLongLine), evenStart},
      {"no string space for the line", EvenPass, OutOfStringSpace, "DOC.TXT", nullptr,
       writeDoc(textLines(4) + kRoomyLine), evenStart, false, kSmallStringSpace},
      // Two loads in the odd pass, then the even pass's second load, after L8, fails.
      {"drive not ready", EvenPass, DiskNotReady, "DOC.TXT", readFails(3, HostError::NotReady),
       nullptr, kOdd + printedLines(4, 6) + kFormFeedLine},
      {"unknown medium", EvenPass, DiskMediaError, "DOC.TXT",
       readFails(3, HostError::UnknownMedium), nullptr, kOdd + printedLines(4, 6) + kFormFeedLine},
      {"drive's device error", EvenPass, DeviceIOError, "DOC.TXT",
       readFails(3, HostError::DeviceError), nullptr, kOdd + printedLines(4, 6) + kFormFeedLine},
      {"sharing conflict while reading", EvenPass, PermissionDenied, "DOC.TXT",
       readFails(3, HostError::LockConflict), nullptr, kOdd + printedLines(4, 6) + kFormFeedLine},
      {"refused read", EvenPass, PathFileAccessError, "DOC.TXT",
       readFails(3, HostError::AccessRefused), nullptr, kOdd + printedLines(4, 6) + kFormFeedLine},
  };
  addGeneralPrinterFaults(cases, OddPass, kSecondLineOfOddPass, firstLine);
  addGeneralPrinterFaults(cases, EvenPass, kSecondLineOfEvenPass, evenStart);
  return cases;
}

TEST(FaultMatrix, EveryFaultFromItsSourceAtEveryStepShowsItsMessageAndResumesWhereItShould) {
  for (const Case& c : faultMatrix()) {
    if (c.unprivileged) continue;
    SCOPED_TRACE(std::string(stepName(c.step)) + ", " + c.name + ", code " +
                 std::to_string(static_cast<int>(c.code)));
    checkCase(c);
  }
}

TEST(FaultMatrix, RefusalsOfAnUnprivilegedUser) {
  for (const Case& c : faultMatrix()) {
    if (!c.unprivileged) continue;
    SCOPED_TRACE(std::string(stepName(c.step)) + ", " + c.name + ", code " +
                 std::to_string(static_cast<int>(c.code)));
    checkUnprivileged(c);
  }
}

}  // namespace
}  // namespace leafturn::testing
