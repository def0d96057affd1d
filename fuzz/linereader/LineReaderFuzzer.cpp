// Reads arbitrary bytes as a text file, with arbitrary load boundaries, and checks that the lines
// joined with their line ends give back the file's bytes up to a 0x1A, NULs aside; then that
// the calls taking lines from the load give the same lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/Fault.h"
#include "textio/PlainLines.h"
#include "textio/TextFileReader.h"

namespace {

using namespace leafturn;

void check(bool condition) {
  if (!condition) std::abort();
}

// One file, C:\F, answering each read with at most the next of the given load sizes, in one
// buffer whose last load is overwritten first, so that taking lines from a load after the next
// read gives other lines.
class OneFile final : public HostFileSystem {
 public:
  OneFile(std::string_view bytes, std::vector<std::size_t> loads, bool device)
      : bytes_(bytes), loads_(std::move(loads)), device_(device) {}

  char currentDrive() override { return 'C'; }
  std::optional<std::string> currentDirectory(int drive) override {
    if (drive == 3) return "";
    return std::nullopt;
  }
  HostResult<FileHandle> openForReading(std::string_view name) override {
    check(name == "C:\\F");
    return {1, std::nullopt};
  }
  bool isCharacterDevice(FileHandle) override { return device_; }
  void enterRawMode(FileHandle) override {}
  HostResult<std::span<const std::uint8_t>> read(FileHandle, std::size_t most) override {
    check(most == (device_ ? 1u : kMaxRead));
    std::fill(load_.begin(), load_.end(), std::uint8_t{0xEE});
    std::size_t count = std::min(most, bytes_.size() - position_);
    if (reads_ < loads_.size()) count = std::min(count, loads_[reads_]);
    ++reads_;
    const auto* from = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + position_;
    load_.assign(from, from + count);
    position_ += count;
    return {load_, std::nullopt};
  }
  std::optional<HostError> close(FileHandle) override { return std::nullopt; }
  HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view) override { return {}; }
  HostResult<std::optional<DirectoryEntry>> findNext() override { return {}; }
  HostResult<FreeSpace> freeSpace(int) override { return {}; }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> loads_;
  bool device_;
  std::vector<std::uint8_t> load_;
  std::size_t position_ = 0;
  std::size_t reads_ = 0;
};

// Walks the file's bytes along the lines read: each line must be the next bytes with NULs
// left out, followed by its line end (CR, CR LF or LF) or the end of the data.
class Walk {
 public:
  explicit Walk(std::string_view data) : data_(data) {}

  void line(std::string_view text) {
    for (char c : text) {
      skipNuls();
      check(i_ < data_.size() && data_[i_] == c);
      ++i_;
    }
    skipNuls();
    if (i_ == data_.size()) return;
    if (data_[i_] == '\r') {
      ++i_;
      if (i_ < data_.size() && data_[i_] == '\n') ++i_;
      return;
    }
    check(data_[i_] == '\n');
    ++i_;
    check(i_ == data_.size() || data_[i_] != '\r');
  }

  bool done() const { return i_ == data_.size(); }

 private:
  void skipNuls() {
    while (i_ < data_.size() && data_[i_] == '\0') ++i_;
  }

  std::string_view data_;
  std::size_t i_ = 0;
};

// The lines of plain lines taken together, each with no control byte, its longest and its LFs
// alone as the run gives them.
std::vector<std::string_view> linesOf(const PlainLines& plain) {
  std::vector<std::string_view> lines;
  const std::string_view bytes = plain.bytes();
  std::size_t longest = 0;
  std::size_t lineFeedEnds = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    check(end != std::string_view::npos);
    const bool pair = end > at && bytes[end - 1] == '\r';
    lines.push_back(bytes.substr(at, pair ? end - 1 - at : end - at));
    check(std::none_of(lines.back().begin(), lines.back().end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; }));
    longest = std::max(longest, lines.back().size());
    lineFeedEnds += pair ? 0 : 1;
    at = end + 1;
  }
  check(lines.size() == plain.count());
  check(longest == plain.longest());
  check(lineFeedEnds == plain.lineFeedEnds());
  return lines;
}

// Reads the same bytes again with the calls that take lines from the load in between, a few
// lines or many at a time, in an order drawn from `seed`, and lines skipped now and then given
// back: every way gives the lines that nextLine alone gave, in their order.
void readMixed(std::string_view bytes, const std::vector<std::size_t>& loads, bool device,
               const std::vector<std::string>& lines, std::uint32_t seed) {
  OneFile host(bytes, loads, device);
  TextFileReader reader(host);
  reader.open("F", 1);
  std::size_t next = 0;
  auto expect = [&](std::string_view line) {
    check(next < lines.size() && line == lines[next]);
    ++next;
  };
  while (true) {
    seed = seed * 1103515245u + 12345u;
    // A few lines, or as many as a page or the whole load holds.
    const std::size_t mosts[] = {0, 1, 2, 3, 60, ~std::size_t{0}};
    const std::size_t most = mosts[(seed >> 20) % std::size(mosts)];
    std::string_view line;
    switch ((seed >> 16) % 4) {
      case 0:
        if (reader.lineInLoad(1, line)) expect(line);
        break;
      case 1: {
        const std::size_t mark = reader.loadMark(1);
        const std::size_t skipped = reader.skipInLoad(1, most);
        if ((seed >> 24) % 2 == 0) {
          next += skipped;
          check(next <= lines.size());
        } else {
          reader.giveBack(1, mark);
        }
        break;
      }
      case 2:
        for (std::string_view plain : linesOf(reader.plainLinesInLoad(1, most))) expect(plain);
        break;
      default:
        if (std::optional<std::string_view> read = reader.nextLine(1)) {
          expect(*read);
        } else {
          check(next == lines.size());
          return;
        }
    }
  }
}

}  // namespace

// The first byte: bit 7 makes the file a character device, bits 0-3 the number of load sizes
// that follow, one byte each; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool device = (data[0] & 0x80) != 0;
  std::size_t loadCount = std::min<std::size_t>(data[0] & 0x0F, size - 1);
  // A host read of no byte is the end of the data, so every load holds one byte at least.
  std::vector<std::size_t> loads;
  for (std::size_t i = 1; i <= loadCount; ++i) loads.push_back(std::max<std::size_t>(data[i], 1));
  std::string_view bytes(reinterpret_cast<const char*>(data + 1 + loadCount), size - 1 - loadCount);

  OneFile host(bytes, loads, device);
  TextFileReader reader(host);
  reader.open("F", 1);
  std::string_view expected = device ? bytes : bytes.substr(0, bytes.find('\x1A'));
  Walk walk(expected);
  std::vector<std::string> lines;
  try {
    while (std::optional<std::string_view> line = reader.nextLine(1)) {
      walk.line(*line);
      lines.emplace_back(*line);
    }
  } catch (const Fault& fault) {
    // Only a line beyond the length limit may stop the reading.
    check(fault.code() == FaultCode::IllegalFunctionCall);
    check(expected.size() > TextFileReader::kMaxLineLength);
    return 0;
  }
  check(walk.done());
  check(reader.atEnd(1));
  reader.closeAll();
  readMixed(bytes, loads, device, lines, static_cast<std::uint32_t>(size) * 2654435761u);
  return 0;
}
