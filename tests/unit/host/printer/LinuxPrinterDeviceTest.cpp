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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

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
  int slave_ = -1;
  std::string path_;
};

// No CUPS scheduler can be reached, whatever this machine has.
class LinuxPrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("CUPS_SERVER", (folder_ / "no-scheduler.sock").c_str(), 1);
    std::ofstream(regularFile_) << "";
  }
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_ = [] {
    char name[] = "/tmp/leafturn-lp.XXXXXX";
    return std::filesystem::path(::mkdtemp(name));
  }();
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
    return {};
  }

  RawPty port_;
};

TEST_P(FirstCharacterDeviceTest, PicksTheFirstCharacterDeviceAndPassesEveryByteUnchanged) {
  ASSERT_FALSE(port_.path().empty());
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

  LinuxPrinterDevice device(pathOf(GetParam().parallel), pathOf(GetParam().usb), {},
                            LEAFTURN_CUPS_MODULE);
  PrinterChannel channel(device);
  testing::FakePrinterDevice expectedDevice;
  PrinterChannel expected(expectedDevice);
  channel.printItem(all, ItemSeparator::LineEnd);
  expected.printItem(all, ItemSeparator::LineEnd);
  channel.close();
  EXPECT_EQ(port_.drain(), expectedDevice.bytes);
}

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

void ignoreSignal(int) {}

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
  PrinterWrite written =
      device.write(std::span(reinterpret_cast<const std::uint8_t*>(run.data()), run.size()),
                   TextEncoding::Cp437);
  done = true;
  interrupter.join();
  reader.join();
  device.close();
  ::sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_EQ(written.accepted, run.size());
  EXPECT_FALSE(written.condition);
  EXPECT_TRUE(received == run) << "received " << received.size() << " of " << run.size();
}

}  // namespace
}  // namespace leafturn::host
