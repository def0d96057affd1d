// Bytes per second through PrinterChannel, beside a tight loop writing the same bytes to the same
// target in the same pieces: (a) a plain file opened as the port device, one write(2) per text and
// one per line end, (b) a CUPS raw job on a private scheduler (needs root), the loop sending 32 KiB
// pieces, the channel's printer gathering sends of its own. The
// channel should stay within 1.2x of its loop, and CUPS should take at least 1 MB/s, well above
// any parallel port.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/printer/CupsPrinter.h"
#include "host/printer/LpPortPrinter.h"
#include "support/CupsSandbox.h"
#include "textio/PrinterChannel.h"

namespace {

using leafturn::PrinterChannel;
using leafturn::PrinterDevice;

constexpr int kLinesPerIteration = 800;
const std::string kLine(79, 'x');  // with its CR LF: 81 bytes
constexpr std::int64_t kBytesPerIteration = 81 * kLinesPerIteration;
constexpr std::size_t kPieceBytes = 32 * 1024;

std::string temporaryFile() {
  char name[] = "/tmp/leafturn-bench.XXXXXX";
  int fd = ::mkstemp(name);
  ::close(fd);
  return name;
}

void printLines(PrinterChannel& channel) {
  for (int i = 0; i < kLinesPerIteration; ++i) {
    channel.writeText(kLine);
    channel.endLine();
  }
}

void channelInto(benchmark::State& state, PrinterDevice& device) {
  PrinterChannel channel(device);
  for (auto _ : state) printLines(channel);
  channel.close();
  state.SetBytesProcessed(state.iterations() * kBytesPerIteration);
}

void BM_ChannelIntoFile(benchmark::State& state) {
  std::string path = temporaryFile();
  leafturn::host::LpPortPrinter device(path);
  channelInto(state, device);
  ::unlink(path.c_str());
}

void BM_LoopIntoFile(benchmark::State& state) {
  std::string path = temporaryFile();
  int fd = ::open(path.c_str(), O_WRONLY);
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerIteration; ++i) {
      benchmark::DoNotOptimize(::write(fd, kLine.data(), kLine.size()));
      benchmark::DoNotOptimize(::write(fd, "\r\n", 2));
    }
  }
  ::close(fd);
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytesPerIteration);
}

leafturn::testing::CupsSandbox* cupsSandbox(benchmark::State& state) {
  static std::string why = leafturn::testing::CupsSandbox::whyUnavailable();
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  static leafturn::testing::CupsSandbox sandbox;
  sandbox.useInThisProcess();
  return &sandbox;
}

void BM_ChannelIntoCups(benchmark::State& state) {
  if (!cupsSandbox(state)) return;
  leafturn::host::CupsPrinter device;
  if (!device.open()) {
    state.SkipWithError("the private scheduler has no destination");
    return;
  }
  channelInto(state, device);
}

void BM_LoopIntoCups(benchmark::State& state) {
  auto* sandbox = cupsSandbox(state);
  if (!sandbox) return;
  const char* queue = leafturn::testing::CupsSandbox::kQueue;
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, "bench", 0, nullptr);
  cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, "bench", CUPS_FORMAT_RAW, 1);
  std::string piece;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerIteration; ++i) {
      piece += kLine;
      piece += "\r\n";
      if (piece.size() >= kPieceBytes) {
        benchmark::DoNotOptimize(
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, piece.data(), piece.size()));
        piece.clear();
      }
    }
  }
  cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
  state.SetBytesProcessed(state.iterations() * kBytesPerIteration);
}

BENCHMARK(BM_ChannelIntoFile);
BENCHMARK(BM_LoopIntoFile);
BENCHMARK(BM_ChannelIntoCups);
BENCHMARK(BM_LoopIntoCups);

}  // namespace

BENCHMARK_MAIN();
