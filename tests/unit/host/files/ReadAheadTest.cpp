#include "host/files/ReadAhead.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace leafturn::host {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that are not all alike, opened for reading.
class AheadFile {
 public:
  AheadFile(const testing::TempFolder& folder, const std::string& name, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i * 7 % 26));
    std::ofstream(folder.path(name), std::ios::binary) << bytes;
    fd = ::open(folder.path(name).c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~AheadFile() { ::close(fd); }
  AheadFile(const AheadFile&) = delete;
  AheadFile& operator=(const AheadFile&) = delete;

  std::string bytes;
  int fd;
};

using Buffer = std::vector<std::uint8_t>;

std::string taken(ReadAhead& ahead, int fd, Buffer& buffer) {
  const std::optional<HostResult<std::size_t>> got = ahead.take(fd, buffer);
  if (!got || got->error) return "(no read)";
  return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got->value));
}

// Reads of two files begun in turn are each taken by their own file's reads, in the order they
// were begun, each where the one before ended, up to the end of the file; a read into another
// buffer than the one lent gets the same bytes.
TEST(ReadAhead, ReadsAreTakenPerFileInTheOrderBegun) {
  testing::TempFolder folder;
  AheadFile first(folder, "FIRST", 250000);
  AheadFile second(folder, "SECOND", 1000);
  ReadAhead ahead;
  std::vector<Buffer> buffers(5, Buffer(100000));
  ahead.begin(first.fd, buffers[0]);
  ahead.begin(second.fd, buffers[1]);
  ahead.begin(first.fd, buffers[2]);
  ahead.begin(first.fd, buffers[3]);
  ahead.begin(first.fd, buffers[4]);

  EXPECT_EQ(taken(ahead, second.fd, buffers[1]), second.bytes);
  EXPECT_EQ(ahead.take(second.fd, buffers[1]), std::nullopt);
  EXPECT_EQ(taken(ahead, first.fd, buffers[0]), first.bytes.substr(0, 100000));
  Buffer other(100000);
  EXPECT_EQ(taken(ahead, first.fd, other), first.bytes.substr(100000, 100000));
  EXPECT_EQ(taken(ahead, first.fd, buffers[3]), first.bytes.substr(200000));
  EXPECT_EQ(taken(ahead, first.fd, buffers[4]), "");
  EXPECT_EQ(ahead.take(first.fd, buffers[0]), std::nullopt);
}

// A read that fails is taken in its turn with its error; the reads of other files go on.
TEST(ReadAhead, AFailedReadIsTakenInItsTurn) {
  testing::TempFolder folder;
  AheadFile good(folder, "GOOD", 3000);
  const int writeOnly = ::open(folder.path("GOOD").c_str(), O_WRONLY | O_CLOEXEC);
  ReadAhead ahead;
  Buffer one(2000);
  Buffer two(2000);
  Buffer three(2000);
  ahead.begin(good.fd, one);
  ahead.begin(writeOnly, two);
  ahead.begin(good.fd, three);
  const std::optional<HostResult<std::size_t>> failed = ahead.take(writeOnly, two);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->error);
  EXPECT_EQ(taken(ahead, good.fd, one), good.bytes.substr(0, 2000));
  EXPECT_EQ(taken(ahead, good.fd, three), good.bytes.substr(2000));
  ::close(writeOnly);
}

// Dropping a file's reads waits for the one under way, so that their buffers may be freed and
// the file closed at once (ASan sees a read into a freed buffer); the reads of other files stay.
TEST(ReadAhead, ADropWaitsForTheReadUnderWay) {
  testing::TempFolder folder;
  AheadFile big(folder, "BIG", 4000000);
  AheadFile small(folder, "SMALL", 10);
  ReadAhead ahead;
  Buffer kept(64);
  for (int round = 0; round < 20; ++round) {
    auto buffers = std::make_unique<std::vector<Buffer>>(4, Buffer(1000000));
    for (Buffer& buffer : *buffers) ahead.begin(big.fd, buffer);
    if (round == 0) ahead.begin(small.fd, kept);
    ahead.drop(big.fd);
    buffers.reset();
    EXPECT_EQ(ahead.take(big.fd, kept), std::nullopt);
    ::lseek(big.fd, 0, SEEK_SET);
  }
  EXPECT_EQ(taken(ahead, small.fd, kept), small.bytes);
}

// Reads begun and not yet started are forgotten by a drop without being made, so that a close
// does not wait for reads nobody will take (a slow medium, a break in the middle of a pass):
// the bytes they would have read are still in the pipe afterwards. Fewer reads than wake the
// thread are begun, so none has started.
TEST(ReadAhead, ReadsNotStartedAreDroppedUnmade) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ReadAhead ahead;
  std::vector<Buffer> buffers(3, Buffer(16));
  for (Buffer& buffer : buffers) ahead.begin(pipeEnds[0], buffer);
  ASSERT_EQ(::write(pipeEnds[1], "abc", 3), 3);
  ::close(pipeEnds[1]);
  ahead.drop(pipeEnds[0]);
  EXPECT_EQ(ahead.take(pipeEnds[0], buffers[0]), std::nullopt);
  char left[8] = {};
  EXPECT_EQ(::read(pipeEnds[0], left, sizeof left), 3);
  EXPECT_EQ(std::string(left), "abc");
  ::close(pipeEnds[0]);
}

// The signals meant for the program (a key's interrupt, a stop, a window change, an end) never
// reach the reading thread, whose reads would be cut short and whose handlers are the
// program's own.
TEST(ReadAhead, TheReadingThreadTakesNoSignal) {
  testing::TempFolder folder;
  AheadFile file(folder, "FILE", 10);
  ReadAhead ahead;
  Buffer buffer(10);
  ahead.begin(file.fd, buffer);
  ASSERT_TRUE(ahead.take(file.fd, buffer));
  int threads = 0;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name != ReadAhead::kThreadName) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (!line.starts_with("SigBlk:")) continue;
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGPIPE}) {
        EXPECT_TRUE(blocked & (1ULL << (signal - 1))) << "signal " << signal;
      }
      ++threads;
    }
  }
  EXPECT_EQ(threads, 1) << "one reading thread, found by its name";
}

}  // namespace
}  // namespace leafturn::host
