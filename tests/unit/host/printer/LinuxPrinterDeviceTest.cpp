#include "host/printer/LinuxPrinterDevice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "support/WatchedPrinterDevice.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn::host {
namespace {

using testing::faultOf;
using testing::WatchedPrinterDevice;

// A raw pseudo-terminal stands in for a printer port: a character device whose bytes can be
// read back unchanged at the other end.
class RawPty {
 public:
  RawPty() {
    char name[128];
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
  }
  ~RawPty() {
    ::close(master_);
    ::close(slave_);
  }
  const std::string& path() const { return path_; }
  int master() const { return master_; }
  // Fills the port until it takes nothing more: the kernel goes on moving bytes between the two
  // sides for a while after a write first finds no room.
  void fill() const {
    const std::string bytes(4096, 'f');
    ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
    int quiet = 0;
    while (quiet < 5) {
      const bool took = ::write(slave_, bytes.data(), bytes.size()) > 0;
      quiet = took ? 0 : quiet + 1;
      if (!took) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string drain() {
    std::string bytes;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, 200) == 1) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  // Held open although nothing here writes to it, so the terminal does not hang up when the device
  // under test closes its own descriptor.
  int slave_ = -1;
  std::string path_;
};

// No CUPS scheduler can be reached, whatever this machine has.
class LinuxPrinterDeviceTest : public ::testing::Test {
 protected:
  // Has to run before a device is opened. The final 1 replaces a CUPS_SERVER value already present
  // in the environment.
  void SetUp() override {
    ::setenv("CUPS_SERVER", (folder_ / "no-scheduler.sock").c_str(), 1);
    // Opening the stream creates the file, and the temporary closes it at the end of the
    // statement. It stays empty, which a later test relies on.
    std::ofstream(regularFile_) << "";
  }
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_ = [] {
    // An array rather than a pointer to a literal, because mkdtemp writes the final name over the
    // X characters.
    char name[] = "/tmp/leafturn-lp.XXXXXX";
    return std::filesystem::path(::mkdtemp(name));
  }();
  // This and missing_ are built from folder_, so folder_ must stay declared first. Only this path
  // is ever created; missing_ stays a name with nothing behind it.
  std::string regularFile_ = folder_ / "lp0";
  std::string missing_ = folder_ / "missing";
};

// What stands at a port's path in a case: the printer, nothing, or a plain file.
enum class AtPort { Printer, Nothing, PlainFile };

struct FirstPortCase {
  const char* name;
  AtPort parallel, usb;
};

void PrintTo(const FirstPortCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from ::testing::Test, so parameters come from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FirstCharacterDeviceTest : public LinuxPrinterDeviceTest,
                                 public ::testing::WithParamInterface<FirstPortCase> {
 protected:
  std::string pathOf(AtPort at) const {
    switch (at) {
      case AtPort::Printer:
        return port_.path();
      case AtPort::Nothing:
        return missing_;
      case AtPort::PlainFile:
        return regularFile_;
    }
    // Reached only for a value outside the three enumerators; every named one returns inside the
    // switch.
    return {};
  }

  RawPty port_;
};

TEST_P(FirstCharacterDeviceTest, PicksTheFirstCharacterDeviceAndPassesEveryByteUnchanged) {
  ASSERT_FALSE(port_.path().empty());
  std::string all;
  // The counter is an int because an 8-bit one could never reach 256. The string holds each byte
  // value once, including zero, LF and the control bytes a terminal in normal mode would act on.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

  LinuxPrinterDevice device(pathOf(GetParam().parallel), pathOf(GetParam().usb), {},
                            LEAFTURN_CUPS_MODULE);
  PrinterChannel channel(device);
  // The same item goes through a second channel into the fake device, so whatever the channel adds
  // around the item, such as its separator, is in the expected bytes too.
  testing::FakePrinterDevice expectedDevice;
  PrinterChannel expected(expectedDevice);
  channel.printItem(all, ItemSeparator::LineEnd);
  expected.printItem(all, ItemSeparator::LineEnd);
  channel.close();
  EXPECT_EQ(port_.drain(), expectedDevice.bytes);
}

// In the second case the plain file exists and is tried first, so the test passes only if the
// device looks at the kind of file and goes on to the USB path.
INSTANTIATE_TEST_SUITE_P(Ports, FirstCharacterDeviceTest,
                         ::testing::Values(FirstPortCase{.name = "parallel port, no USB port",
                                                         .parallel = AtPort::Printer,
                                                         .usb = AtPort::Nothing},
                                           FirstPortCase{
                                               .name = "plain file at the parallel port, USB port",
                                               .parallel = AtPort::PlainFile,
                                               .usb = AtPort::Printer}),
                         testing::CaseNamed());

TEST_F(LinuxPrinterDeviceTest, NoPortAndNoSchedulerCannotBeOpenedAgainAndAgain) {
  for (auto [parallel, usb] : {std::pair{missing_, missing_}, {regularFile_, regularFile_}}) {
    LinuxPrinterDevice printer(parallel, usb, {}, LEAFTURN_CUPS_MODULE);
    WatchedPrinterDevice device(printer);
    PrinterChannel channel(device);
    EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceUnavailable);
    EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceUnavailable);
    EXPECT_FALSE(device.isOpen);
    channel.close();
  }
  std::ifstream written(regularFile_);
  EXPECT_EQ(written.peek(), std::char_traits<char>::eof()) << "a plain file is no printer";
}

TEST_F(LinuxPrinterDeviceTest, AFailingWriteOnAPortRaisesItsCondition) {
  LinuxPrinterDevice printer("/dev/full", missing_);
  WatchedPrinterDevice device(printer);
  PrinterChannel channel(device);
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceIOError);
  EXPECT_TRUE(device.isOpen);
  channel.close();
}

// An empty handler rather than SIG_IGN: an ignored signal would not interrupt a write, and the
// default action of SIGUSR1 would end the process.
void ignoreSignal(int) {}

// A run written as the printer channel writes it: again after each wait for room, until the
// device took it all or reported a condition.
PrinterWrite writeWhole(PrinterDevice& device, std::string_view run) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(run.data()), run.size());
  PrinterWrite whole;
  while (true) {
    const PrinterWrite written = device.write(bytes.subspan(whole.accepted), TextEncoding::Cp437);
    whole.accepted += written.accepted;
    whole.condition = written.condition;
    if (whole.condition || whole.accepted == run.size()) return whole;
    while (!device.waitForRoom()) {
    }
  }
}

// A run larger than the port takes at once, written while signals keep interrupting the write:
// the short writes and the interrupted ones go on where they stopped, and every byte arrives
// once, in order, with no condition.
TEST_F(LinuxPrinterDeviceTest, ARunGoesOutWholeThroughShortAndInterruptedWrites) {
  RawPty port;
  ASSERT_FALSE(port.path().empty());
  struct sigaction interrupt {};
  interrupt.sa_handler = ignoreSignal;  // no SA_RESTART: a blocked write returns early
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &previous), 0);

  std::string run;
  for (int i = 0; run.size() < 1u << 18; ++i) run += std::to_string(i) + ' ';
  std::atomic<bool> done{false};
  std::string received;
  // A slow reader keeps the port full, so that most signals find the write blocked.
  std::thread reader([&] {
    char buffer[512];
    pollfd ready{port.master(), POLLIN, 0};
    for (;;) {
      if (::poll(&ready, 1, 100) != 1) {
        if (done) break;
        continue;
      }
      ssize_t n = ::read(port.master(), buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  const pthread_t writer = ::pthread_self();
  std::thread interrupter([&] {
    while (!done) {
      ::pthread_kill(writer, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  LinuxPrinterDevice device(port.path(), missing_);
  ASSERT_TRUE(device.open());
  PrinterWrite written = writeWhole(device, run);
  done = true;
  interrupter.join();
  reader.join();
  device.close();
  ::sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_EQ(written.accepted, run.size());
  EXPECT_FALSE(written.condition);
  EXPECT_TRUE(received == run) << "received " << received.size() << " of " << run.size();
}

// A wait for room that gives way `lookFirst` times in a row before it polls the port alone, as
// the program's gives way to each key typed and each signal; it counts its calls.
class GivingWay final : public WriteWait {
 public:
  End waitForRoom(int fd, std::chrono::milliseconds limit) override {
    ++calls;
    lastLimit = limit;
    if (lookFirst > 0) {
      --lookFirst;
      std::this_thread::sleep_for(pause);
      return End::LookFirst;
    }
    asked.push_back({fd, limit});
    if (alwaysRoom && fd >= 0) return End::Room;
    pollfd port{fd, POLLOUT, 0};
    return ::poll(&port, 1, static_cast<int>(limit.count())) == 0 ? End::TimedOut : End::Room;
  }

  int lookFirst = 0;
  std::chrono::milliseconds pause{0};  // before each give-way, as if a key came then
  bool alwaysRoom = false;             // the port's poll says room whatever it holds
  int calls = 0;
  std::chrono::milliseconds lastLimit{-1};
  std::vector<std::pair<int, std::chrono::milliseconds>> asked;  // the waits that did not give way
};

// A port whose reader has stopped (the master side of a raw pseudo-terminal that is read no
// further), with a short timeout of its own.
class StalledPort : public LinuxPrinterDeviceTest {
 protected:
  static constexpr std::chrono::milliseconds kTimeout{150};

  // Lines far more than the port holds, held and sent as a pass sends a load; the fault, and in
  // `cutAt` the first byte the port did not take.
  std::optional<FaultCode> sendLines(int lines) {
    channel_.hold([this](std::size_t firstNotTaken) { cutAt = firstNotTaken; });
    for (int i = 0; i < lines; ++i) channel_.printLine(std::to_string(100000 + i));
    sent = std::string(channel_.heldBytes(), '\0');
    const auto start = std::chrono::steady_clock::now();
    const std::optional<FaultCode> fault = faultOf([&] { channel_.send(); });
    took = std::chrono::steady_clock::now() - start;
    return fault;
  }
  // The bytes a held line became: its six digits and CR LF.
  static std::string expectedBytes(int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += std::to_string(100000 + i) + "\r\n";
    return bytes;
  }

  RawPty port_;
  GivingWay wait_;
  LinuxPrinterDevice device_{port_.path(),
                             missing_,
                             {},
                             LEAFTURN_CUPS_MODULE,
                             LpPortWait{.wait = &wait_, .timeout = kTimeout}};
  WatchedPrinterDevice watched_{device_};
  PrinterChannel channel_{watched_};
  std::optional<std::size_t> cutAt;
  std::string sent;
  std::chrono::steady_clock::duration took{};
};

// The port takes what fits, then nothing: after its timeout the printer is not on line (25),
// and what it took before stays sent, counted by the channel to the byte.
TEST_F(StalledPort, TakingNothingForTheTimeoutIsThePrinterNotOnLine) {
  constexpr int kLines = 100000;  // 800 KB
  ASSERT_EQ(sendLines(kLines), FaultCode::DeviceFault);
  EXPECT_GE(took, kTimeout);
  const std::string received = port_.drain();
  ASSERT_TRUE(cutAt.has_value());
  EXPECT_EQ(*cutAt, received.size());
  EXPECT_GT(received.size(), 0u);
  EXPECT_LT(received.size(), sent.size());
  EXPECT_TRUE(received == expectedBytes(kLines).substr(0, received.size()));
  EXPECT_TRUE(watched_.isOpen);
}

// Keys and signals make the wait give way to the watch, each time, but do not put the timeout
// off: once they have taken longer than it, the next wait has nothing left of it.
TEST_F(StalledPort, WaitsThatGiveWayDoNotPutTheTimeoutOff) {
  port_.fill();
  wait_.lookFirst = 5;
  wait_.pause = kTimeout / 2;
  int looks = 0;
  channel_.watchDeviceWrites([&] { ++looks; });
  ASSERT_EQ(sendLines(100000), FaultCode::DeviceFault);
  EXPECT_EQ(looks, 1 + 5 + 1) << "before the first wait, after each that gave way, and before "
                                 "the fault";
  EXPECT_EQ(wait_.calls, 5 + 1);
  EXPECT_EQ(wait_.lastLimit, std::chrono::milliseconds(0));
}

// The parallel port's driver cannot be polled: its poll says room whatever the printer does.
// Once a write finds none right after such a poll, the port is tried again every 20 ms, with the
// keys and the signals waited for meanwhile, and still times out.
TEST_F(StalledPort, APortWhosePollAlwaysSaysRoomIsTriedAgainEvery20Ms) {
  port_.fill();
  wait_.alwaysRoom = true;
  ASSERT_EQ(sendLines(1000), FaultCode::DeviceFault);
  ASSERT_GE(wait_.asked.size(), 3u);
  EXPECT_GE(wait_.asked.front().first, 0) << "the port itself is polled first";
  for (std::size_t i = 1; i < wait_.asked.size(); ++i) {
    EXPECT_LT(wait_.asked[i].first, 0) << "wait " << i << " polls the port again";
    EXPECT_LE(wait_.asked[i].second, std::chrono::milliseconds(20)) << "wait " << i;
  }
}

// A port that takes the bytes slowly, each pause shorter than the timeout, is no fault however
// long the whole run takes: the timeout counts from the last byte the port took.
TEST_F(StalledPort, ASlowPortIsNoFaultWhileEachPauseIsShorterThanTheTimeout) {
  constexpr int kLines = 20000;  // 160 KB, taken a few KB at a time, 30 ms apart
  std::atomic<bool> done{false};
  std::string received;
  std::thread reader([&] {
    char buffer[32768];
    while (!done || received.size() < expectedBytes(kLines).size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pollfd ready{port_.master(), POLLIN, 0};
      if (::poll(&ready, 1, 0) != 1) {
        if (done) break;
        continue;
      }
      const ssize_t n = ::read(port_.master(), buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  const std::optional<FaultCode> fault = sendLines(kLines);
  done = true;
  reader.join();
  EXPECT_EQ(fault, std::nullopt);
  EXPECT_GT(took, kTimeout) << "the whole took less than one timeout: nothing was shown";
  EXPECT_TRUE(received == expectedBytes(kLines)) << received.size() << " bytes received";
}

}  // namespace
}  // namespace leafturn::host
