#include "host/files/LinuxFileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/FaultOf.h"
#include "support/TempFolder.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {

void PrintTo(const DirectoryEntry& entry, std::ostream* out) {
  *out << entry.name << "/" << int(entry.attributes);
}

namespace host {
namespace {

namespace fs = std::filesystem;

// A temporary tree that is also the working directory, so that typed names find it.
class LinuxFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tree's own long name gets an alias; its parent is private and fits 8.3, so that other
    // programs making folders in /tmp at the same time cannot shift that alias.
    root = parent.path("leafturn-hostfs");
    fs::create_directory(root);
    chmod(root.c_str(), 0755);
    previous = fs::current_path();
    fs::current_path(root);
    write("README.TXT", "upper\r\n");
    write("Readme.txt", "mixed\r\n");
    write("a very long name.txt", "long\r\n");
    write("my file.txt", "blank\r\n");
    write(".hidden", "dot\r\n");
    fs::create_directory(root / "Documents");
    write("Documents/inner.txt", "inner\r\n");
    mkfifo((root / "pipe").c_str(), 0644);
  }

  void TearDown() override { fs::current_path(previous); }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }

  std::vector<DirectoryEntry> listing(const std::string& pattern) {
    std::vector<DirectoryEntry> entries;
    auto found = host.findFirst(pattern);
    EXPECT_FALSE(found.error);
    while (found.value) {
      entries.push_back(*found.value);
      found = host.findNext();
    }
    return entries;
  }

  std::string firstLine(const std::string& name) {
    TextFileReader reader(host);
    reader.open(name, 1);
    return std::string(reader.nextLine(1).value());
  }

  std::optional<FaultCode> openFault(const std::string& name) {
    TextFileReader reader(host);
    return leafturn::testing::faultOf([&] { reader.open(name, 1); });
  }

  testing::TempFolder parent;
  fs::path root;
  fs::path previous;
  LinuxFileSystem host;
};

TEST_F(LinuxFileSystemTest, TheWorkingDirectoryIsTheCurrentDirectoryOfC) {
  EXPECT_EQ(host.currentDrive(), 'C');
  std::optional<std::string> current = host.currentDirectory(3);
  ASSERT_TRUE(current);
  EXPECT_EQ("C:\\" + *current, parent.shownName() + "\\LEAFTU~1");
  EXPECT_EQ(firstLine("C:\\" + *current + "\\DOCUME~1\\INNER.TXT"), "inner");
  for (int drive : {1, 2, 4, 26}) EXPECT_EQ(host.currentDirectory(drive), std::nullopt) << drive;
}

TEST_F(LinuxFileSystemTest, TheListingShowsStableAliasesThatOpenTheirFiles) {
  const std::vector<DirectoryEntry> expected = {
      {".", 16},           {"..", 16},         {"AVERYL~1.TXT", 32}, {"DOCUME~1", 16},
      {"MY FILE.TXT", 32}, {"README.TXT", 32}, {"README~1.TXT", 32},
  };
  std::string here = "C:\\" + *host.currentDirectory(3) + "\\";
  EXPECT_EQ(listing(here + "*.*"), expected);
  EXPECT_EQ(listing(here + "*.*"), expected);
  EXPECT_EQ(firstLine("averyl~1.txt"), "long");
  EXPECT_EQ(firstLine("README.TXT"), "upper");
  EXPECT_EQ(firstLine("readme.txt"), "upper");
  EXPECT_EQ(firstLine("readme~1.txt"), "mixed");
  EXPECT_EQ(firstLine("my file.txt"), "blank");
  EXPECT_EQ(firstLine(".hidden"), "dot");  // hidden from the listing, not from a typed name
  EXPECT_EQ(firstLine("docume~1/inner.txt"), "inner");
}

TEST_F(LinuxFileSystemTest, ASubdirectoryListsDotEntriesFirstAndPatternsFilter) {
  std::string here = "C:\\" + *host.currentDirectory(3) + "\\";
  EXPECT_EQ(listing(here + "DOCUME~1\\*.*"),
            (std::vector<DirectoryEntry>{{".", 16}, {"..", 16}, {"INNER.TXT", 32}}));
  EXPECT_EQ(listing(here + "DOCUME~1*.*"), (std::vector<DirectoryEntry>{{"DOCUME~1", 16}}));
  EXPECT_EQ(listing(here + "R*.TXT"),
            (std::vector<DirectoryEntry>{{"README.TXT", 32}, {"README~1.TXT", 32}}));
  EXPECT_EQ(listing(here + "NOSUCH\\*.*"), std::vector<DirectoryEntry>{});
}

// The type of an entry comes from its directory record; a symbolic link is followed, so a link
// to a directory lists as one and a link to a file, or to nothing, as a file; a link to a FIFO
// is left out like the FIFO.
TEST_F(LinuxFileSystemTest, LinksListAsWhatTheyLeadTo) {
  fs::create_directory(root / "links");
  fs::create_directory_symlink(root / "Documents", root / "links/todir");
  fs::create_symlink(root / "README.TXT", root / "links/tofile");
  fs::create_symlink(root / "nowhere", root / "links/dangling");
  fs::create_symlink(root / "pipe", root / "links/topipe");
  std::string here = "C:\\" + *host.currentDirectory(3) + "\\";
  EXPECT_EQ(listing(here + "LINKS\\*.*"),
            (std::vector<DirectoryEntry>{
                {".", 16}, {"..", 16}, {"DANGLING", 32}, {"TODIR", 16}, {"TOFILE", 32}}));
}

TEST_F(LinuxFileSystemTest, AttributesOfReadOnlyFilesAndDirectories) {
  fs::create_directory(root / "locked");
  write("locked/ro.txt", "x");
  chmod((root / "locked/ro.txt").c_str(), 0444);
  chmod((root / "locked").c_str(), 0555);
  std::string here = "C:\\" + *host.currentDirectory(3) + "\\";
  EXPECT_EQ(listing(here + "LOCKED*.*"), (std::vector<DirectoryEntry>{{"LOCKED", 16}}));
  // The read-only bit would show nowhere, so it is not looked for.
  EXPECT_EQ(listing(here + "LOCKED\\RO.TXT"), (std::vector<DirectoryEntry>{{"RO.TXT", 32}}));
  chmod((root / "locked").c_str(), 0755);
}

// A typed name that the host refuses to open, or opens (no fault); `name` says what it is.
struct OpenCase {
  const char* name;
  const char* typed;
  std::optional<FaultCode> fault;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenRefusal : public LinuxFileSystemTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenRefusal, OpenRefusalsBecomeTheirFaults) {
  EXPECT_EQ(openFault(GetParam().typed), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenRefusal,
    ::testing::Values(
        OpenCase{.name = "a folder's alias",
                 .typed = "docume~1",
                 .fault = FaultCode::PathFileAccessError},
        // Qualified to DOCUMENT.S.
        OpenCase{
            .name = "a folder's long name", .typed = "documents", .fault = FaultCode::FileNotFound},
        OpenCase{.name = "the root", .typed = "C:\\", .fault = FaultCode::PathFileAccessError},
        OpenCase{.name = "a folder's alias with a backslash",
                 .typed = "docume~1\\",
                 .fault = FaultCode::PathFileAccessError},
        OpenCase{.name = "a missing folder",
                 .typed = "nodir\\readme.txt",
                 .fault = FaultCode::PathNotFound},
        OpenCase{.name = "a file as a folder",
                 .typed = "readme.txt\\x",
                 .fault = FaultCode::PathNotFound},
        OpenCase{
            .name = "a missing file", .typed = "missing.txt", .fault = FaultCode::FileNotFound},
        OpenCase{.name = "the null device", .typed = "C:\\DEV\\NULL", .fault = std::nullopt}),
    ::leafturn::testing::CaseNamed());

TEST_F(LinuxFileSystemTest, DevNullIsACharacterDeviceWithNoData) {
  auto opened = host.openForReading("C:\\DEV\\NULL");
  ASSERT_FALSE(opened.error);
  EXPECT_TRUE(host.isCharacterDevice(opened.value));
  host.enterRawMode(opened.value);  // not a terminal: nothing to switch
  auto got = host.read(opened.value, 1);
  EXPECT_FALSE(got.error);
  EXPECT_EQ(got.value.size(), 0u);
  EXPECT_FALSE(host.close(opened.value));

  auto file = host.openForReading("C:\\" + *host.currentDirectory(3) + "\\README.TXT");
  ASSERT_FALSE(file.error);
  EXPECT_FALSE(host.isCharacterDevice(file.value));
  host.close(file.value);
}

// Small reads and whole loads, mixed, hand out every byte once and in order.
TEST_F(LinuxFileSystemTest, ADiskFileIsHandedOutInSmallReadsAndWholeLoads) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('a' + i % 23);
  write("big.txt", bytes);
  auto file = host.openForReading("C:\\" + *host.currentDirectory(3) + "\\BIG.TXT");
  ASSERT_FALSE(file.error);
  const std::size_t sizes[] = {HostFileSystem::kMaxRead, 600, HostFileSystem::kMaxRead};
  std::string read;
  for (std::size_t i = 0;; ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    auto got = host.read(file.value, size);
    ASSERT_FALSE(got.error);
    if (got.value.empty()) break;
    EXPECT_LE(got.value.size(), size);
    read.append(got.value.begin(), got.value.end());
  }
  EXPECT_EQ(read, bytes);
  host.close(file.value);
}

// A file of many loads, each read into the file's buffer while the lines of the one before have
// all been taken: every line comes in order, and a file closed after any line, its buffer kept
// for the next file, opens again at its first line.
TEST_F(LinuxFileSystemTest, AFileOfManyLoadsGivesEveryLineAndClosesAtAnyPoint) {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += "line " + std::to_string(i) + "\r\n";
  write("lines.txt", text);
  TextFileReader reader(host);
  for (int lines = 1; lines <= 3; ++lines) {
    reader.open("lines.txt", 1);
    for (int i = 0; i < lines; ++i)
      EXPECT_EQ(reader.nextLine(1).value(), "line " + std::to_string(i));
    reader.close(1);
  }
  reader.open("lines.txt", 1);
  int count = 0;
  while (std::optional<std::string_view> line = reader.nextLine(1)) {
    if (*line != "line " + std::to_string(count)) {
      ADD_FAILURE() << "line " << count << " is " << *line;
      break;
    }
    ++count;
  }
  EXPECT_EQ(count, 60000);
  reader.close(1);
}

TEST_F(LinuxFileSystemTest, FreeSpaceIsTheFileSystemsAvailableBytes) {
  struct statvfs info;
  ASSERT_EQ(statvfs("/", &info), 0);
  auto space = host.freeSpace(3);
  ASSERT_FALSE(space.error);
  // Other processes write meanwhile; the count is of the same order.
  double expected = static_cast<double>(info.f_bavail) * info.f_frsize;
  EXPECT_NEAR(static_cast<double>(space.value.bytes()), expected, expected * 0.01 + 1e7);
  EXPECT_EQ(host.freeSpace(1).error, HostError::UnknownUnit);
}

// Root may read anything, so the refusals are shown by an unprivileged child. A file in a
// folder the user may not enter is refused as well, not missing: its name cannot be looked up,
// but it is there.
TEST_F(LinuxFileSystemTest, AFileTheUserMayNotReadIs75) {
  write("secret.txt", "x");
  chmod((root / "secret.txt").c_str(), 0000);
  fs::create_directories(root / "shut" / "deeper");
  write("shut/inside.txt", "x");
  write("shut/deeper/inside.txt", "x");
  chmod((root / "shut").c_str(), 0000);
  const char* const names[] = {"secret.txt", "shut\\inside.txt", "shut\\deeper\\inside.txt"};
  passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no user 'nobody' to drop to";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(2);
    LinuxFileSystem childHost;
    TextFileReader reader(childHost);
    for (int i = 0; i < std::ssize(names); ++i) {
      try {
        reader.open(names[i], 1);
        _exit(10 + i);
      } catch (const Fault& fault) {
        if (fault.code() != FaultCode::PathFileAccessError) _exit(10 + i);
      }
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod((root / "shut").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop to user 'nobody' here";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "expected fault 75 for " << names[std::max(WEXITSTATUS(status) - 10, 0)];
}

// A wait that counts its calls and gives way each time, as to a key typed.
class GivingWay final : public DataWait {
 public:
  bool waitForData(int) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

// A FIFO is waited for through the wait given, never in a blocking read; what arrives is read in
// order; a FIFO that no writer has opened, a closed writer and a disk file need no wait.
TEST_F(LinuxFileSystemTest, AFifoIsWaitedForThroughTheGivenWait) {
  GivingWay wait;
  LinuxFileSystem waiting(wait);
  const std::string name = "C:\\" + *waiting.currentDirectory(3) + "\\PIPE";
  auto unwritten = waiting.openForReading(name);
  ASSERT_FALSE(unwritten.error);
  EXPECT_TRUE(waiting.waitForData(unwritten.value)) << "no writer: the end, at once";
  EXPECT_EQ(waiting.read(unwritten.value, HostFileSystem::kMaxRead).value.size(), 0u);
  waiting.close(unwritten.value);
  EXPECT_EQ(wait.calls, 0);

  const int writer = ::open((root / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  auto fifo = waiting.openForReading(name);
  ASSERT_FALSE(fifo.error);
  EXPECT_FALSE(waiting.waitForData(fifo.value)) << "nothing there: the wait gave way";
  EXPECT_EQ(wait.calls, 1);
  ASSERT_EQ(::write(writer, "abc", 3), 3);
  EXPECT_TRUE(waiting.waitForData(fifo.value));
  EXPECT_TRUE(waiting.waitForData(fifo.value)) << "asked again before the read";
  auto got = waiting.read(fifo.value, HostFileSystem::kMaxRead);
  ASSERT_FALSE(got.error);
  EXPECT_EQ(std::string(got.value.begin(), got.value.end()), "abc");
  ::close(writer);
  EXPECT_TRUE(waiting.waitForData(fifo.value));
  EXPECT_EQ(waiting.read(fifo.value, HostFileSystem::kMaxRead).value.size(), 0u);
  waiting.close(fifo.value);

  auto disk = waiting.openForReading(name.substr(0, name.size() - 4) + "README.TXT");
  ASSERT_FALSE(disk.error);
  EXPECT_TRUE(waiting.waitForData(disk.value));
  waiting.close(disk.value);
  EXPECT_EQ(wait.calls, 1);
}

}  // namespace
}  // namespace host
}  // namespace leafturn
