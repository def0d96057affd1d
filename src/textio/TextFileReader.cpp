#include "textio/TextFileReader.h"

#include <algorithm>
#include <bit>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "names/AsciiCase.h"
#include "textio/Fault.h"
#include "textio/HostErrorFaults.h"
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
  const std::string head = upperCased(name.substr(0, 4));
  for (std::string_view device :
       {"KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"}) {
    if (head == device) return true;
  }
  return false;
}

// The bytes a line run stops at: NUL, LF, CR, and 0x1A on a disk file.
bool isSpecial(std::uint8_t byte, bool device) {
  return byte == kNul || byte == kLineFeed || byte == kCarriageReturn ||
         (byte == kEndOfText && !device);
}

// The first special byte in [begin, end), or end.
const std::uint8_t* findSpecialByByte(const std::uint8_t* begin, const std::uint8_t* end,
                                      bool device) {
  while (begin != end && !isSpecial(*begin, device)) ++begin;
  return begin;
}

#if defined(__SSE2__)
// The special bytes of a block of sixteen, one bit each.
unsigned specialsIn(__m128i block, bool device) {
  __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                            _mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed))),
                               _mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)));
  if (!device) found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText)));
  return unsigned(_mm_movemask_epi8(found));
}

// The bytes of a block at or below 0x1A, which every special byte is.
__m128i lowBytes(__m128i block) {
  return _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kEndOfText)), block);
}

// Reading a long file is mostly this search, so it takes thirty-two bytes at a time. Text rarely
// holds bytes at or below 0x1A other than its line ends: two blocks are first tested together
// for any such byte, and only then for the special ones. Inlined, the search of a short line
// costs no call.
inline const std::uint8_t* findSpecial(const std::uint8_t* begin, const std::uint8_t* end,
                                       bool device) {
  constexpr std::ptrdiff_t kBlock = sizeof(__m128i);
  for (; end - begin >= 2 * kBlock; begin += 2 * kBlock) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + kBlock));
    if (_mm_movemask_epi8(_mm_or_si128(lowBytes(first), lowBytes(second))) == 0) continue;
    unsigned mask = specialsIn(first, device) | specialsIn(second, device) << kBlock;
    if (mask) return begin + std::countr_zero(mask);
  }
  for (; end - begin >= kBlock; begin += kBlock) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    if (unsigned mask = specialsIn(block, device)) return begin + std::countr_zero(mask);
  }
  return findSpecialByByte(begin, end, device);
}
#else
const std::uint8_t* findSpecial(const std::uint8_t* begin, const std::uint8_t* end, bool device) {
  return findSpecialByByte(begin, end, device);
}
#endif

}  // namespace

// The buffer is filled by one host read at a time and lines are taken from it in place.
struct TextFileReader::OpenFile {
  OpenFile(bool isDevice, std::string qualifiedName)
      : device(isDevice),
        name(std::move(qualifiedName)),
        buffer(std::make_unique_for_overwrite<std::uint8_t[]>(loadSize())) {}

  // A whole load for a disk file, one byte for a device.
  std::size_t loadSize() const { return device ? 1 : kDiskLoad; }

  FileHandle handle = 0;
  bool device;
  std::string name;  // as qualified when it was opened
  bool dataLeft = true;
  std::size_t fill = 0;
  std::size_t position = 0;
  std::unique_ptr<std::uint8_t[]> buffer;
};

TextFileReader::TextFileReader(HostFileSystem& host, std::size_t stringSpace)
    : host_(host), lineRoom_(stringSpace / kPieceSize * kPieceSize) {}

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
  auto file = std::make_unique<OpenFile>(host_.isCharacterDevice(opened.value), path.text);
  file->handle = opened.value;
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
  std::string line;
  readLine(fileNumber, line);
  return line;
}

void TextFileReader::readLine(int fileNumber, std::string& line) {
  OpenFile& file = openFile(fileNumber);
  line.clear();
  if (std::optional<std::string_view> loaded = loadedLine(file)) {
    line.assign(*loaded);
  } else {
    assembleLine(file, line);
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

const std::string& TextFileReader::qualifiedName(int fileNumber) {
  return openFile(fileNumber).name;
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

// One host read straight into the buffer: a whole load for a disk file, one byte for a device.
bool TextFileReader::load(OpenFile& file) {
  if (file.device && deviceWatch_) deviceWatch_();
  while (!host_.waitForData(file.handle)) {
    if (deviceWatch_) deviceWatch_();
  }
  HostResult<std::size_t> got =
      host_.read(file.handle, std::span(file.buffer.get(), file.loadSize()));
  if (got.error) throw Fault(readFaultCode(*got.error, file.device), "read");
  file.position = 0;
  file.fill = std::min(got.value, file.loadSize());
  if (file.fill == 0) file.dataLeft = false;
  return file.fill != 0;
}

// The next line in one piece when its line end and the byte after it lie in the current load,
// the common case; any other line is left untouched for assembleLine.
std::optional<std::string_view> TextFileReader::loadedLine(OpenFile& file) {
  if (!file.dataLeft || (file.position == file.fill && !load(file))) return std::nullopt;
  const std::uint8_t* begin = file.buffer.get() + file.position;
  const std::uint8_t* end = file.buffer.get() + file.fill;
  const std::uint8_t* stop = findSpecial(begin, end, file.device);
  if (end - stop < 2) return std::nullopt;
  std::size_t lineEnd;
  if (*stop == kCarriageReturn) {
    lineEnd = stop[1] == kLineFeed ? 2 : 1;
  } else if (*stop == kLineFeed && stop[1] != kCarriageReturn) {
    lineEnd = 1;
  } else {
    return std::nullopt;
  }
  std::size_t length = stop - begin;
  checkRoom(length);
  file.position += length + lineEnd;
  return std::string_view(reinterpret_cast<const char*>(begin), length);
}

// The line by the byte rules, in runs up to each byte a rule applies to, across loads.
void TextFileReader::assembleLine(OpenFile& file, std::string& line) {
  std::optional<std::uint8_t> byte = fetch(file);
  if (!byte) throw Fault(FaultCode::InputPastEndOfFile, "readLine");
  --file.position;

  while (true) {
    takeRun(file, line);
    byte = fetch(file);
    if (!byte) return;
    if (*byte == kCarriageReturn) {
      endAfterCarriageReturn(file);
      return;
    }
    if (*byte == kLineFeed && lineFeedEndsLine(file, line)) return;
  }
}

// Appends the ordinary bytes up to the next byte a line rule applies to, dropping NULs.
void TextFileReader::takeRun(OpenFile& file, std::string& line) {
  while (file.dataLeft) {
    if (file.position == file.fill && !load(file)) return;
    const std::uint8_t* begin = file.buffer.get() + file.position;
    const std::uint8_t* end = file.buffer.get() + file.fill;
    const std::uint8_t* stop = findSpecial(begin, end, file.device);
    append(line, std::string_view(reinterpret_cast<const char*>(begin), stop - begin));
    file.position += stop - begin;
    if (stop == end) continue;
    if (*stop != kNul) return;
    ++file.position;
  }
}

// Adds bytes to the line under the length limit and within the whole pieces of string space.
void TextFileReader::append(std::string& line, std::string_view bytes) {
  checkRoom(line.size() + bytes.size());
  line += bytes;
}

// A line of this length is within the length limit and the whole pieces of string space.
void TextFileReader::checkRoom(std::size_t length) const {
  if (length > kMaxLineLength) throw Fault(FaultCode::IllegalFunctionCall, "readLine");
  if (length > lineRoom_) throw Fault(FaultCode::OutOfStringSpace, "readLine");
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
