#include "textio/TextFileReader.h"

#include <algorithm>
#include <array>

#include "textio/Fault.h"
#include "textio/QualifiedPath.h"

namespace leafturn {

namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::size_t kDiskLoad = HostFileSystem::kMaxRead;

// Device names that are never qualified and cannot be opened here.
bool isDeviceName(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head(name.substr(0, 4));
  for (char& c : head) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view device :
       {"KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"}) {
    if (head == device) return true;
  }
  return false;
}

// The bytes a line run stops at; 0x1A only on a disk file.
constexpr std::array<bool, 256> specialBytes(bool device) {
  std::array<bool, 256> table{};
  table[kNul] = table[kLineFeed] = table[kCarriageReturn] = true;
  table[kEndOfText] = !device;
  return table;
}
constexpr std::array<bool, 256> kDiskSpecial = specialBytes(false);
constexpr std::array<bool, 256> kDeviceSpecial = specialBytes(true);

}  // namespace

struct TextFileReader::OpenFile {
  FileHandle handle = 0;
  bool device = false;
  bool dataLeft = true;
  std::size_t fill = 0;
  std::size_t position = 0;
  std::array<std::uint8_t, kDiskLoad> buffer{};
};

TextFileReader::TextFileReader(HostFileSystem& host, std::size_t stringSpace)
    : host_(host), stringSpace_(stringSpace) {}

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

  HostResult<FileHandle> opened = host_.openForReading(path.text);
  if (opened.error) throw Fault(openFaultCode(*opened.error), "open");
  auto file = std::make_unique<OpenFile>();
  file->handle = opened.value;
  file->device = host_.isCharacterDevice(opened.value);
  if (file->device) host_.enterRawMode(opened.value);
  files_[fileNumber] = std::move(file);
}

bool TextFileReader::atEnd(int fileNumber) {
  OpenFile& file = openFile(fileNumber);
  if (!fetch(file)) return true;
  --file.position;
  return false;
}

std::string TextFileReader::readLine(int fileNumber) {
  OpenFile& file = openFile(fileNumber);
  std::optional<std::uint8_t> byte = fetch(file);
  if (!byte) throw Fault(FaultCode::InputPastEndOfFile, "readLine");
  --file.position;

  std::string line;
  while (true) {
    takeRun(file, line);
    byte = fetch(file);
    if (!byte) return line;
    if (*byte == kCarriageReturn) {
      endAfterCarriageReturn(file);
      return line;
    }
    if (*byte == kLineFeed && lineFeedEndsLine(file, line)) return line;
  }
}

void TextFileReader::close(int fileNumber) {
  if (fileNumber < 1 || fileNumber > kMaxFileNumber || !files_[fileNumber]) return;
  FileHandle handle = files_[fileNumber]->handle;
  bool device = files_[fileNumber]->device;
  files_[fileNumber].reset();
  if (std::optional<HostError> error = host_.close(handle)) {
    throw Fault(readFaultCode(*error, device), "close");
  }
}

void TextFileReader::closeAll() {
  for (int number = 1; number <= kMaxFileNumber; ++number) close(number);
}

TextFileReader::OpenFile& TextFileReader::openFile(int fileNumber) {
  if (fileNumber < 1 || fileNumber > kMaxFileNumber || !files_[fileNumber]) {
    throw Fault(FaultCode::BadFileNameOrNumber, "read");
  }
  return *files_[fileNumber];
}

// The next byte of the data; nothing once the data has ended. A disk file's 0x1A ends the data
// for good and stays unread.
std::optional<std::uint8_t> TextFileReader::fetch(OpenFile& file) {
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

// One host read: 512 bytes for a disk file, one for a device.
bool TextFileReader::load(OpenFile& file) {
  std::size_t size = file.device ? 1 : kDiskLoad;
  HostResult<std::size_t> got = host_.read(file.handle, std::span(file.buffer.data(), size));
  if (got.error) throw Fault(readFaultCode(*got.error, file.device), "read");
  file.position = 0;
  file.fill = std::min(got.value, size);
  if (file.fill == 0) file.dataLeft = false;
  return file.fill != 0;
}

// Appends the ordinary bytes up to the next byte a line rule applies to, dropping NULs.
void TextFileReader::takeRun(OpenFile& file, std::string& line) {
  const std::array<bool, 256>& special = file.device ? kDeviceSpecial : kDiskSpecial;
  while (file.dataLeft) {
    if (file.position == file.fill && !load(file)) return;
    const std::uint8_t* begin = file.buffer.data() + file.position;
    const std::uint8_t* end = file.buffer.data() + file.fill;
    const std::uint8_t* stop = std::find_if(begin, end, [&](std::uint8_t b) { return special[b]; });
    append(line, std::string_view(reinterpret_cast<const char*>(begin), stop - begin));
    file.position += stop - begin;
    if (stop == end) continue;
    if (*stop != kNul) return;
    ++file.position;
  }
}

// Adds bytes to the line under the length limit and the string space, which is taken in pieces.
void TextFileReader::append(std::string& line, std::string_view bytes) {
  std::size_t length = line.size() + bytes.size();
  if (length > kMaxLineLength) throw Fault(FaultCode::IllegalFunctionCall, "readLine");
  std::size_t pieces = (length + kPieceSize - 1) / kPieceSize;
  if (pieces * kPieceSize > stringSpace_) throw Fault(FaultCode::OutOfStringSpace, "readLine");
  if (line.capacity() < length) line.reserve(pieces * kPieceSize);
  line += bytes;
}

// A LF directly after the CR belongs to the line end; any other byte begins the next line.
void TextFileReader::endAfterCarriageReturn(OpenFile& file) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next != kLineFeed) --file.position;
}

// A LF followed directly by a CR keeps both in the line; any other LF ends the line and is not
// part of it, the line end of a host text file.
bool TextFileReader::lineFeedEndsLine(OpenFile& file, std::string& line) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next == kCarriageReturn) {
    append(line, "\n\r");
    return false;
  }
  if (next) --file.position;
  return true;
}

}  // namespace leafturn
