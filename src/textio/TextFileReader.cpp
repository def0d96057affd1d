#include "textio/TextFileReader.h"

#include <algorithm>
#include <memory>

#include "names/AsciiCase.h"
#include "textio/Fault.h"
#include "textio/HostErrorFaults.h"
#include "textio/QualifiedPath.h"

namespace leafturn {

namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLineFeed = OpenTextFile::kLineFeed;
constexpr std::uint8_t kCarriageReturn = OpenTextFile::kCarriageReturn;
constexpr std::uint8_t kEndOfText = 0x1A;
// A whole load for a disk file, one byte for a device.
constexpr std::size_t kDiskLoad = HostFileSystem::kMaxRead;
constexpr std::size_t kDeviceLoad = 1;

// Device names that are never qualified and cannot be opened here.
bool isDeviceName(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return false;
  const std::string head = upperCased(name.substr(0, 4));
  constexpr std::string_view kDevices[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                           "LPT1", "LPT2", "LPT3", "PIPE"};
  return std::ranges::any_of(kDevices, [&head](std::string_view device) { return head == device; });
}

}  // namespace

TextFileReader::TextFileReader(HostFileSystem& host, std::size_t stringSpace)
    : host_(host),
      lineRoom_(stringSpace / kPieceSize * kPieceSize),
      lineLimit_(std::min(lineRoom_, kMaxLineLength)) {}

TextFileReader::~TextFileReader() {
  for (auto& file : files_) {
    if (file) host_.close(file->handle);
  }
}

void TextFileReader::open(std::string_view name, int fileNumber) {
  if (name.empty()) throw Fault(FaultCode::BadFileNameOrNumber, "open");
  bool device = isDeviceName(name);
  QualifiedPath path;
  if (!device) {
    path = qualifyPath(name, host_);
    if (path.hasWildcards) throw Fault(FaultCode::BadFileName, "open");
  }
  if (fileNumber < 1 || fileNumber > kMaxFileNumber) {
    throw Fault(FaultCode::BadFileNameOrNumber, "open");
  }
  if (files_[fileNumber]) throw Fault(FaultCode::FileAlreadyOpen, "open");
  if (device) throw Fault(FaultCode::DeviceUnavailable, "open");

  HostResult<FileHandle> opened = host_.openForReading(path.typedText);
  if (opened.error) throw Fault(openFaultCode(*opened.error), "open");
  const bool characterDevice = host_.isCharacterDevice(opened.value);
  auto file = std::make_unique<OpenTextFile>(characterDevice, path.text,
                                             characterDevice ? kDeviceLoad : kDiskLoad);
  file->handle = opened.value;
  if (file->device) host_.enterRawMode(opened.value);
  files_[fileNumber] = std::move(file);
}

bool TextFileReader::atEnd(int fileNumber) {
  OpenTextFile& file = openFile(fileNumber);
  if (!fetch(file)) return true;
  --file.position;
  return false;
}

// The line after the load: the next load's first when it lies whole in it, else assembled.
std::optional<std::string_view> TextFileReader::lineBeyondLoad(OpenTextFile& file) {
  if (file.position == file.fill && file.dataLeft && load(file)) {
    std::string_view line;
    if (file.lineInLoad(lineLimit_, line)) return line;
  }
  return assembledLine(file);
}

bool TextFileReader::lineInLoad(int fileNumber, std::string_view& line) {
  return openFile(fileNumber).lineInLoad(lineLimit_, line);
}

PlainLines TextFileReader::plainLinesInLoad(int fileNumber, std::size_t most) {
  OpenTextFile& file = openFile(fileNumber);
  if (file.position == file.fill || !file.dataLeft) return {};
  const std::size_t begin = file.position;
  file.markAll();
  OpenTextFile::Scan scan = file.scanFromPosition();
  std::size_t count = 0;
  std::size_t longest = 0;
  std::size_t lineFeedEnds = 0;
  for (; count < most; ++count) {
    const std::optional<OpenTextFile::PlainLine> line = file.takePlainLine<true>(scan, lineLimit_);
    if (!line) break;
    longest = std::max(longest, line->length);
    lineFeedEnds += 2 - line->end;
  }
  file.keep(scan);
  return {{reinterpret_cast<const char*>(file.buffer + begin), scan.position - begin},
          count,
          longest,
          lineFeedEnds};
}

std::size_t TextFileReader::skipInLoad(int fileNumber, std::size_t most) {
  OpenTextFile& file = openFile(fileNumber);
  if (file.position == file.fill || !file.dataLeft) return 0;
  file.markAll();
  OpenTextFile::Scan scan = file.scanFromPosition();
  std::size_t skipped = 0;
  std::string_view line;
  while (skipped < most && file.takeLine<true>(scan, lineLimit_, line) != 0) ++skipped;
  file.keep(scan);
  return skipped;
}

std::optional<bool> TextFileReader::atEndInLoad(int fileNumber) {
  OpenTextFile& file = openFile(fileNumber);
  if (!file.dataLeft) return true;
  if (file.position == file.fill) return std::nullopt;
  return file.buffer[file.position] == kEndOfText && !file.device;
}

std::size_t TextFileReader::loadMark(int fileNumber) {
  return openFile(fileNumber).position;
}

// A 0x1A met since the mark lies after it in the same load and is met again.
void TextFileReader::giveBack(int fileNumber, std::size_t mark) {
  OpenTextFile& file = openFile(fileNumber);
  file.moveTo(mark);
  if (mark < file.fill) file.dataLeft = true;
}

void TextFileReader::close(int fileNumber) {
  if (fileNumber < 1 || fileNumber > kMaxFileNumber || !files_[fileNumber]) return;
  const std::unique_ptr<OpenTextFile> file = std::move(files_[fileNumber]);
  if (std::optional<HostError> error = host_.close(file->handle)) {
    throw Fault(readFaultCode(*error, file->device), "close");
  }
}

const std::string& TextFileReader::qualifiedName(int fileNumber) {
  return openFile(fileNumber).name;
}

void TextFileReader::closeAll() {
  for (int number = 1; number <= kMaxFileNumber; ++number) close(number);
}

void TextFileReader::badFileNumber() {
  throw Fault(FaultCode::BadFileNameOrNumber, "read");
}

// The next byte of the data; nothing once the data has ended. A disk file's 0x1A ends the data
// for good and stays unread.
std::optional<std::uint8_t> TextFileReader::fetch(OpenTextFile& file) {
  if (!file.dataLeft) return std::nullopt;
  if (file.position == file.fill && !load(file)) return std::nullopt;
  std::uint8_t byte = file.buffer[file.position];
  if (byte == kEndOfText && !file.device) {
    file.dataLeft = false;
    return std::nullopt;
  }
  ++file.position;
  return byte;
}

// One host read: a whole load for a disk file, one byte for a device. The load stays in the
// host's buffer until the next read, so what was taken from the load before stays valid until
// then.
bool TextFileReader::load(OpenTextFile& file) {
  if (file.device && deviceWatch_) deviceWatch_();
  while (!host_.waitForData(file.handle)) {
    if (deviceWatch_) deviceWatch_();
  }
  HostResult<std::span<const std::uint8_t>> got = host_.read(file.handle, file.loadSize);
  if (got.error) throw Fault(readFaultCode(*got.error, file.device), "read");
  file.loaded(got.value.first(std::min(got.value.size(), file.loadSize)));
  if (file.fill == 0) {
    file.dataLeft = false;
    return false;
  }
  return true;
}

// The line by the byte rules, in runs up to each byte a rule applies to, across loads; nothing
// when the data has ended.
std::optional<std::string_view> TextFileReader::assembledLine(OpenTextFile& file) {
  if (!fetch(file)) return std::nullopt;
  --file.position;
  assembled_.clear();
  while (true) {
    takeRun(file);
    std::optional<std::uint8_t> byte = fetch(file);
    if (!byte) break;
    if (*byte == kCarriageReturn) {
      endAfterCarriageReturn(file);
      break;
    }
    if (*byte == kLineFeed && takeLineFeed(file)) break;
  }
  return assembled_;
}

// Appends the ordinary bytes up to the next byte a line rule applies to, dropping NULs.
void TextFileReader::takeRun(OpenTextFile& file) {
  while (file.dataLeft) {
    if (file.position == file.fill && !load(file)) return;
    const std::uint8_t* begin = file.buffer + file.position;
    const std::uint8_t* end = file.buffer + file.fill;
    const std::uint8_t* stop = file.buffer + file.nextSpecial(file.position);
    append(std::string_view(reinterpret_cast<const char*>(begin), stop - begin));
    file.position += stop - begin;
    if (stop == end) continue;
    if (*stop != kNul) return;
    ++file.position;
  }
}

// Adds bytes to the line under the length limit and within the whole pieces of string space.
void TextFileReader::append(std::string_view bytes) {
  checkRoom(assembled_.size() + bytes.size());
  assembled_ += bytes;
}

// A line of this length is within the length limit and the whole pieces of string space.
void TextFileReader::checkRoom(std::size_t length) const {
  if (length > kMaxLineLength) throw Fault(FaultCode::IllegalFunctionCall, "readLine");
  if (length > lineRoom_) throw Fault(FaultCode::OutOfStringSpace, "readLine");
}

// A LF directly after the CR belongs to the line end; any other byte begins the next line.
void TextFileReader::endAfterCarriageReturn(OpenTextFile& file) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next != kLineFeed) --file.position;
}

// Takes the LF just read: true when it ends the line. A LF followed directly by a CR keeps both
// in the line; any other LF ends the line and is not part of it, the line end of a host text
// file.
bool TextFileReader::takeLineFeed(OpenTextFile& file) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next == kCarriageReturn) {
    append("\n\r");
    return false;
  }
  if (next) --file.position;
  return true;
}

}  // namespace leafturn
