/*
 * Checks how names typed in DOS style find files in a Linux folder tree: by exact spelling, by
 * another case, or by the short aliases that the host hands out. Each test builds a tree first,
 * then starts a ProgramRun, whose one file system object carries what it has learned about folders
 * from one call to the next. The readers and listers made on top of it are short-lived. So the
 * order of writing files, listing and opening is part of what is tested, and moving a line can
 * change which file an alias means.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/files/LinuxFileSystem.h"
#include "support/AsUnprivilegedUser.h"
#include "support/CaseName.h"
#include "support/FakeScreenDevice.h"
#include "support/FaultOf.h"
#include "support/TempTree.h"
#include "textio/Console.h"
#include "textio/DirectoryLister.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::asUnprivilegedUser;
using testing::CaseNamed;
using testing::TempTree;

// One run of the program over the Linux tree: its file system, reader and lister.
struct ProgramRun {
  // Gives a refusal back as text, so that one comparison covers both outcomes: a missing file
  // returns "fault 53". The file must hold at least one line, because value() on an empty optional
  // throws something other than a Fault, which the catch below does not take.
  std::string firstLine(const std::string& name) {
    // A new reader for each call leaves file number 1 free again, while the host and its aliases
    // stay.
    TextFileReader reader(host);
    try {
      reader.open(name, 1);
      return std::string(reader.nextLine(1).value());
    } catch (const Fault& fault) {
      return "fault " + std::to_string(static_cast<int>(fault.code()));
    }
  }

  // An empty result means that the file opened.
  std::optional<FaultCode> openFault(const std::string& name) {
    TextFileReader reader(host);
    return leafturn::testing::faultOf([&] { reader.open(name, 1); });
  }

  // The 8.3 names a listing of `pattern` shows, "." and ".." left out.
  std::vector<std::string> listed(const std::string& pattern) {
    std::vector<std::string> names;
    // The host itself keeps the place in the search, as findNext takes no argument, so two
    // listings on one host must not be interleaved. The loop goes by the value alone and does not
    // look at the error; a test that expects a refusal uses listingFault instead.
    for (auto found = host.findFirst(pattern); found.value; found = host.findNext()) {
      if (found.value->name != "." && found.value->name != "..") {
        names.push_back(found.value->name);
      }
    }
    return names;
  }

  // Lists through DirectoryLister, so that the fault is the one the program raises. `typed` must
  // be empty or end in a separator: "locked\" becomes "locked\*.*", the contents of the folder,
  // but "locked" would become "locked*.*", a pattern in the current one.
  std::optional<FaultCode> listingFault(const std::string& typed) {
    testing::FakeScreenDevice screen;
    Console console(screen);
    DirectoryLister lister(console, host);
    try {
      lister.listDirectory(typed + "*.*");
    } catch (const Fault& fault) {
      return fault.code();
    }
    return std::nullopt;
  }

  // Drive 3 is C:. The host gives the directory without the drive and without a closing backslash;
  // both are added so that a name or a pattern can follow directly.
  std::string here() { return "C:\\" + *host.currentDirectory(3) + "\\"; }

  // The aliases live as long as this object, so a second ProgramRun numbers the folders anew.
  LinuxFileSystem host;
};

TEST(RunNames, AnAliasNamesTheSameFileForTheWholeRun) {
  TempTree tree;
  tree.write("report_2026_b.txt", "B document\r\n");
  ProgramRun run;
  // This listing must come before the next write: "report_2026_a.txt" sorts ahead of b and would
  // take ~1 if both were there at the first numbering.
  EXPECT_EQ(run.listed(run.here() + "*.*"), std::vector<std::string>{"REPORT~1.TXT"});
  tree.write("report_2026_a.txt", "A other\r\n");
  EXPECT_EQ(run.firstLine("REPORT~1.TXT"), "B document") << "a listed alias typed later";
  EXPECT_EQ(run.listed(run.here() + "*.*"),
            (std::vector<std::string>{"REPORT~1.TXT", "REPORT~2.TXT"}));
  EXPECT_EQ(run.firstLine("report~2.txt"), "A other");

  // A file that is gone keeps its alias, and its number is not given again.
  fs::remove(tree.path("report_2026_b.txt"));
  EXPECT_EQ(run.openFault("REPORT~1.TXT"), FaultCode::FileNotFound);
  tree.write("report_2026_c.txt", "C third\r\n");
  // Here a keeps ~2 and c gets ~3, although ~1 has no file at this moment.
  EXPECT_EQ(run.listed(run.here() + "*.*"),
            (std::vector<std::string>{"REPORT~2.TXT", "REPORT~3.TXT"}));
  EXPECT_EQ(run.firstLine("REPORT~3.TXT"), "C third");
  // The alias belongs to the host name, so a new file of the old name answers to ~1 again.
  tree.write("report_2026_b.txt", "B again\r\n");
  EXPECT_EQ(run.firstLine("REPORT~1.TXT"), "B again");

  // The next run numbers the folder afresh, in the order of the host names.
  ProgramRun next;
  // In the new run a, b and c become ~1, ~2 and ~3, so ~1 has moved from b to a.
  EXPECT_EQ(next.firstLine("REPORT~1.TXT"), "A other");
  EXPECT_EQ(next.firstLine("REPORT~3.TXT"), "C third");
}

// As above, but with no listing: opening by alias has to number the folder itself. The late file a
// then gets ~2, even though it sorts first.
TEST(RunNames, AnAliasTypedFirstIsNumberedByTheFirstReading) {
  TempTree tree;
  tree.write("report_2026_b.txt", "B document\r\n");
  ProgramRun run;
  EXPECT_EQ(run.firstLine("REPORT~1.TXT"), "B document");
  tree.write("report_2026_a.txt", "A other\r\n");
  EXPECT_EQ(run.firstLine("REPORT~1.TXT"), "B document");
  EXPECT_EQ(run.firstLine("REPORT~2.TXT"), "A other");
}

// Three files whose names differ only in case, one name of another case, and two folders
// likewise.
class CaseTwins : public ::testing::Test {
 protected:
  // Needs a case-sensitive file system, or the later files would overwrite the earlier ones. In
  // byte order README.TXT comes before ReadMe.Txt and readme.txt; the first keeps its name, and
  // the others become README~1.TXT and README~2.TXT. Likewise DOCS keeps its name and Docs becomes
  // DOCS~1.
  void SetUp() override {
    tree.write("README.TXT", "upper\r\n");
    tree.write("ReadMe.Txt", "mixed\r\n");
    tree.write("readme.txt", "lower\r\n");
    tree.write("Notes.txt", "notes\r\n");
    tree.makeDirectory("Docs");
    tree.makeDirectory("DOCS");
    tree.write("Docs/x.txt", "in Docs\r\n");
    tree.write("DOCS/x.txt", "in DOCS\r\n");
  }

  TempTree tree;
};

struct TwinCase {
  const char* name;
  const char* typed;
  // Each file that a case opens has a text of its own, so its first line tells which twin was
  // opened.
  const char* line;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its bytes.
void PrintTo(const TwinCase& c, std::ostream* out) {
  *out << c.name;
}

// CaseTwins is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class CaseTwin : public CaseTwins, public ::testing::WithParamInterface<TwinCase> {};

// Every case starts a fresh run and lists nothing beforehand, so aliases must work when they are
// the first thing typed.
TEST_P(CaseTwin, EachCaseTwinOpensItsOwnFile) {
  ProgramRun run;
  EXPECT_EQ(run.firstLine(GetParam().typed), GetParam().line);
}

// The order of preference is the exact spelling, then the upper case form, then any case.
// "docs/X.TXT" uses all but the first: docs has no exact match and goes to DOCS, and X.TXT has
// neither an exact nor an upper case match and goes to x.txt.
INSTANTIATE_TEST_SUITE_P(
    Names, CaseTwin,
    ::testing::Values(
        TwinCase{.name = "lower case as typed", .typed = "readme.txt", .line = "lower"},
        TwinCase{.name = "mixed case as typed", .typed = "ReadMe.Txt", .line = "mixed"},
        TwinCase{.name = "upper case as typed", .typed = "README.TXT", .line = "upper"},
        TwinCase{.name = "no such spelling opens the exact upper case form",
                 .typed = "readme.TXT",
                 .line = "upper"},
        TwinCase{.name = "only a case insensitive match", .typed = "notes.txt", .line = "notes"},
        TwinCase{.name = "only a case insensitive match in upper case",
                 .typed = "NOTES.TXT",
                 .line = "notes"},
        TwinCase{
            .name = "the first alias of the listing", .typed = "README~1.TXT", .line = "mixed"},
        TwinCase{
            .name = "the second alias of the listing", .typed = "readme~2.txt", .line = "lower"},
        TwinCase{.name = "a folder as typed", .typed = "Docs\\x.txt", .line = "in Docs"},
        TwinCase{.name = "its upper case twin as typed", .typed = "DOCS\\x.txt", .line = "in DOCS"},
        TwinCase{.name = "a folder of no such spelling", .typed = "docs/X.TXT", .line = "in DOCS"},
        TwinCase{.name = "a folder by its alias", .typed = "DOCS~1\\x.txt", .line = "in Docs"}),
    CaseNamed());

TEST_F(CaseTwins, EachTwinIsListedAndATypedFolderIsListedAsTyped) {
  ProgramRun run;
  EXPECT_EQ(run.listed(run.here() + "R*.*"),
            (std::vector<std::string>{"README.TXT", "README~1.TXT", "README~2.TXT"}));
  // Both folders hold x.txt, so this extra file in Docs is what tells the two listings apart.
  tree.write("Docs/only.txt", "");
  EXPECT_EQ(run.listed(run.here() + "Docs\\*.*"), (std::vector<std::string>{"ONLY.TXT", "X.TXT"}));
  EXPECT_EQ(run.listed(run.here() + "DOCS\\*.*"), (std::vector<std::string>{"X.TXT"}));
  // The listing of a typed directory hands the host the spelling as typed.
  testing::FakeScreenDevice screen;
  Console console(screen);
  // If the pattern were put in upper case on the way, DOCS would be listed and ONLY.TXT would be
  // absent.
  DirectoryLister(console, run.host).listDirectory("Docs\\*.*");
  const std::vector<std::string>& rows = screen.completedLines;
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
    // A row pads the name to eight characters before the extension, hence four blanks after ONLY.
    return row.find("ONLY    .TXT") != std::string::npos;
  }));
}

// Counts the times a directory itself is opened or read, through inotify.
class DirectoryReads {
 public:
  // Non-blocking, so that count() stops at an empty queue instead of waiting for the next event.
  DirectoryReads() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~DirectoryReads() { close(fd_); }
  DirectoryReads(const DirectoryReads&) = delete;
  DirectoryReads& operator=(const DirectoryReads&) = delete;

  // A watch covers one directory and not the folders below it, so each folder needs its own call.
  // False means that inotify or this watch could not be had.
  bool watch(const fs::path& directory) {
    return fd_ >= 0 && inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_ACCESS) >= 0;
  }
  // The reads since the last call; events of the entries inside carry a name and are not
  // counted.
  int count() {
    // Emptying the queue is what starts the next count from zero. The kernel may merge identical
    // events in a row, so a count above zero can be too low, but zero does mean no event; the
    // tests compare with zero alone.
    int reads = 0;
    // Aligned because events are read in place. The size must hold at least one event with the
    // longest name, or read() fails.
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        // Opening a subfolder also reports a named event to its watched parent. Skipping those
        // keeps reads of the unwatched current directory out of the count.
        if (event->len == 0) ++reads;
        // Events vary in length: with a name field of 16 bytes the step is 16 + 16 = 32, without a
        // name it is 16.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return reads;
  }

 private:
  int fd_;
};

// How a name of the current directory is typed: as it stands, or after the current
// directory's full name as shown or in lower case.
enum class TypedFrom { Here, ShownPath, LowerCasePath };

struct AboveCase {
  const char* name;
  TypedFrom from;
  const char* typed;
};

void PrintTo(const AboveCase& c, std::ostream* out) {
  *out << c.name;
}

// A current directory two folders below the watched ones, with the aliases of the shown path
// read once.
class NoFolderAbove : public ::testing::TestWithParam<AboveCase> {
 protected:
  void SetUp() override {
    tree.makeDirectory("Big Folder/work");
    tree.write("Big Folder/other.txt", "other\r\n");
    tree.write("Big Folder/work/doc.txt", "doc\r\n");
    fs::current_path(tree.path("Big Folder/work"));
    if (!reads.watch(tree.path("")) || !reads.watch(tree.path("Big Folder"))) {
      // Skipping returns from SetUp and the test body is not run, so `run` is not used while
      // empty.
      GTEST_SKIP() << "inotify is not available here";
    }
    // The run starts with the current directory set and both watches in place, so its first reads
    // are seen and can be discarded below.
    run.emplace();
    here = run->here();
    reads.count();  // the shown path needs the aliases once
  }

  TempTree tree;
  DirectoryReads reads;
  std::optional<ProgramRun> run;
  std::string here;
};

TEST_P(NoFolderAbove, NoFolderAboveTheCurrentDirectoryIsRead) {
  std::string lowerHere = here;
  for (char& c : lowerHere) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const AboveCase& c = GetParam();
  const std::string before = c.from == TypedFrom::ShownPath       ? here
                             : c.from == TypedFrom::LowerCasePath ? lowerHere
                                                                  : "";
  // The open has to succeed, or the zero below would prove nothing.
  EXPECT_EQ(run->openFault(before + c.typed), std::nullopt);
  EXPECT_EQ(reads.count(), 0);
}

// The two names through the parent are spelled exactly as on disk, so they can be looked up
// without listing it.
INSTANTIATE_TEST_SUITE_P(
    Names, NoFolderAbove,
    ::testing::Values(
        AboveCase{.name = "a lower case name", .from = TypedFrom::Here, .typed = "doc.txt"},
        AboveCase{.name = "an upper case name", .from = TypedFrom::Here, .typed = "DOC.TXT"},
        AboveCase{.name = "a mixed case name", .from = TypedFrom::Here, .typed = "Doc.Txt"},
        AboveCase{
            .name = "the full name as shown", .from = TypedFrom::ShownPath, .typed = "DOC.TXT"},
        AboveCase{.name = "the full name in lower case",
                  .from = TypedFrom::LowerCasePath,
                  .typed = "doc.txt"},
        AboveCase{
            .name = "a name in the parent", .from = TypedFrom::Here, .typed = "..\\other.txt"},
        AboveCase{.name = "a name through the parent",
                  .from = TypedFrom::Here,
                  .typed = "..\\work\\doc.txt"}),
    CaseNamed());

// Being a TEST_F on a parameterised fixture, this test has no parameter and must not call
// GetParam().
TEST_F(NoFolderAbove, TheShownPathHasTheAliasesAndTheListingReadsOnlyTheCurrentDirectory) {
  // The tail is 15 characters long. "Big Folder" loses its blank and is cut to six letters before
  // ~1.
  EXPECT_EQ(here.substr(here.size() - 15), "\\BIGFOL~1\\WORK\\");
  EXPECT_EQ(run->listed(here + "*.*"), std::vector<std::string>{"DOC.TXT"});
  EXPECT_EQ(reads.count(), 0) << "the listing reads the current directory only";
}

// A folder the user may enter but not list: its files open by their exact names; a name that
// only a listing could find is refused, and so is the listing.
class EnterOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.makeDirectory("locked/inner");
    tree.makeDirectory("locked/work");
    tree.makeDirectory("locked/long folder name");
    tree.write("locked/s.txt", "secret\r\n");
    tree.write("locked/inner/r.txt", "inner\r\n");
    tree.write("locked/work/w.txt", "work\r\n");
    tree.write("locked/long folder name/w.txt", "long\r\n");
    // Restricted last, once everything inside is written. The folders within keep their own
    // permissions and can still be listed.
    tree.makeEnterOnly("locked");
  }

  TempTree tree;
};

// Runs as an unprivileged user because root is not held back by permission bits.
TEST_F(EnterOnly, AFolderThatMayBeEnteredButNotListed) {
  asUnprivilegedUser([&] {
    ProgramRun run;
    EXPECT_EQ(run.firstLine("locked\\s.txt"), "secret");
    EXPECT_EQ(run.firstLine("LOCKED\\s.txt"), "secret");  // the tree itself may be listed
    EXPECT_EQ(run.firstLine("locked\\inner\\r.txt"), "inner");
    EXPECT_EQ(run.openFault("locked\\S.TXT"), FaultCode::PathFileAccessError);
    EXPECT_EQ(run.openFault("locked\\INNER\\r.txt"), FaultCode::PathFileAccessError);
    // No file has this exact name, but one of another case might exist, and that takes a listing
    // to rule out. So the answer is an access error, not a missing file.
    EXPECT_EQ(run.openFault("locked\\missing.txt"), FaultCode::PathFileAccessError);
    EXPECT_EQ(run.listingFault("locked\\"), FaultCode::PermissionDenied);
    EXPECT_EQ(run.listingFault("locked\\inner\\"), std::nullopt);
  });
}

// Started below it: the current directory is shown and every name below it works.
struct BelowCase {
  const char* name;
  const char* directory;
  // Just the end of the shown path, since the folders above the tree differ from one machine to
  // another.
  const char* shown;
  const char* line;
};

void PrintTo(const BelowCase& c, std::ostream* out) {
  *out << c.name;
}

class StartedBelow : public EnterOnly, public ::testing::WithParamInterface<BelowCase> {};

TEST_P(StartedBelow, AFolderBelowOneThatMayBeEnteredButNotListed) {
  const BelowCase& b = GetParam();
  asUnprivilegedUser([&] {
    fs::current_path(tree.path(b.directory));
    ProgramRun started;
    const std::string here = started.here();
    // Without this check a shorter path would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(here.size(), std::string(b.shown).size());
    EXPECT_EQ(here.substr(here.size() - std::string(b.shown).size()), b.shown);
    EXPECT_EQ(started.firstLine("w.txt"), b.line);
    EXPECT_EQ(started.firstLine("W.TXT"), b.line);
    // The shown path leads through the folder that cannot be listed, and in the second case
    // through the alias LONGFO~1 inside it, yet it must find its way back to the current
    // directory.
    EXPECT_EQ(started.firstLine(here + "W.TXT"), b.line);
    EXPECT_EQ(started.firstLine("..\\s.txt"), "secret");
    EXPECT_EQ(started.listed(here + "*.*"), std::vector<std::string>{"W.TXT"});
    EXPECT_EQ(started.listingFault(""), std::nullopt);
    // The parent still gives up s.txt by its exact name above, but listing it is refused.
    EXPECT_EQ(started.listingFault("..\\"), FaultCode::PermissionDenied);
  });
}

INSTANTIATE_TEST_SUITE_P(Folders, StartedBelow,
                         ::testing::Values(BelowCase{.name = "a short name",
                                                     .directory = "locked/work",
                                                     .shown = "\\LOCKED\\WORK\\",
                                                     .line = "work"},
                                           BelowCase{.name = "a long name",
                                                     .directory = "locked/long folder name",
                                                     .shown = "\\LOCKED\\LONGFO~1\\",
                                                     .line = "long"}),
                         CaseNamed());

}  // namespace
}  // namespace host
}  // namespace leafturn
