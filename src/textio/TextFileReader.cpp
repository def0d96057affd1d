#include "textio/TextFileReader.h"

#include <algorithm>
#include <bit>
#include <memory>

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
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
  constexpr std::string_view kDevices[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                           "LPT1", "LPT2", "LPT3", "PIPE"};
  return std::ranges::any_of(kDevices, [&head](std::string_view device) { return head == device; });
}

// The bytes a line run stops at: NUL, LF, CR, and 0x1A on a disk file.
bool isSpecial(std::uint8_t byte, bool device) {
  return byte == kNul || byte == kLineFeed || byte == kCarriageReturn ||
         (byte == kEndOfText && !device);
}

// The special bytes of a load are marked once, one bit per byte in words of 64, when the load
// arrives; a line is then found in its word or two with no search of its own.
constexpr std::size_t kWordBits = 64;

std::uint64_t specialsByByte(const std::uint8_t* bytes, std::size_t count, bool device) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{isSpecial(bytes[i], device)} << i;
  return bits;
}

// Marks the bytes from `whole` on, fewer than a word, in the last word.
void markTail(const std::uint8_t* bytes, std::size_t whole, std::size_t size, bool device,
              std::uint64_t* bits) {
  if (whole < size) bits[whole / kWordBits] = specialsByByte(bytes + whole, size - whole, device);
}

void markSpecialsByByte(const std::uint8_t* bytes, std::size_t size, bool device,
                        std::uint64_t* bits) {
  const std::size_t whole = size / kWordBits * kWordBits;
  for (std::size_t at = 0; at < whole; at += kWordBits) {
    bits[at / kWordBits] = specialsByByte(bytes + at, kWordBits, device);
  }
  markTail(bytes, whole, size, device, bits);
}

using SpecialMarking = void (*)(const std::uint8_t*, std::size_t, bool, std::uint64_t*);

#if defined(__SSE2__)
// The NULs, LFs, CRs and 0x1As of sixteen bytes, one bit each.
std::uint64_t diskSpecialsIn(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText))));
  return static_cast<std::uint16_t>(_mm_movemask_epi8(found));
}

void markSpecialsSse2(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  if (device) return markSpecialsByByte(bytes, size, device, bits);
  const std::size_t whole = size / kWordBits * kWordBits;
  for (std::size_t at = 0; at < whole; at += kWordBits) {
    bits[at / kWordBits] = diskSpecialsIn(bytes + at) | diskSpecialsIn(bytes + at + 16) << 16 |
                           diskSpecialsIn(bytes + at + 32) << 32 |
                           diskSpecialsIn(bytes + at + 48) << 48;
  }
  markTail(bytes, whole, size, device, bits);
}

// The same for thirty-two bytes: each byte below 0x80 is compared with the special byte that
// shares its low four bits (0x0A and 0x1A share theirs, so two tables), any other byte with a
// value it cannot have.
[[gnu::target("avx2")]] std::uint64_t diskSpecialsIn32(const std::uint8_t* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  constexpr char kNone = char(0xFF);
  const __m256i first = _mm256_setr_epi8(
      0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kLineFeed, kNone, kNone,
      kCarriageReturn, kNone, kNone, 0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
      kNone, kLineFeed, kNone, kNone, kCarriageReturn, kNone, kNone);
  const __m256i second = _mm256_setr_epi8(
      kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kEndOfText, kNone,
      kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
      kNone, kEndOfText, kNone, kNone, kNone, kNone, kNone);
  const __m256i found =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(first, block), block),
                      _mm256_cmpeq_epi8(_mm256_shuffle_epi8(second, block), block));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

[[gnu::target("avx2")]] void markSpecialsAvx2(const std::uint8_t* bytes, std::size_t size,
                                              bool device, std::uint64_t* bits) {
  if (device) return markSpecialsByByte(bytes, size, device, bits);
  const std::size_t whole = size / kWordBits * kWordBits;
  for (std::size_t at = 0; at < whole; at += kWordBits) {
    bits[at / kWordBits] = diskSpecialsIn32(bytes + at) | diskSpecialsIn32(bytes + at + 32) << 32;
  }
  markTail(bytes, whole, size, device, bits);
}

// AVX2 runs where the processor has it and the system saves its registers. Asked of the
// processor itself at the first load: the compiler's own check would run its whole detection at
// every start of the program, reading files or not.
[[gnu::target("xsave")]] bool processorRunsAvx2() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return false;
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((_xgetbv(0) & kSseAndAvxState) != kSseAndAvxState) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}

// The widest marking the processor runs, chosen once.
SpecialMarking markSpecials() {
  static const SpecialMarking widest = processorRunsAvx2() ? markSpecialsAvx2 : markSpecialsSse2;
  return widest;
}
#else
SpecialMarking markSpecials() {
  return markSpecialsByByte;
}
#endif

}  // namespace

// The buffer is filled by one host read at a time and lines are taken from it in place.
struct TextFileReader::OpenFile {
  OpenFile(bool isDevice, std::string qualifiedName)
      : device(isDevice),
        name(std::move(qualifiedName)),
        buffer(std::make_unique_for_overwrite<std::uint8_t[]>(loadSize())),
        specials(std::make_unique_for_overwrite<std::uint64_t[]>(wordsOf(loadSize()))) {}

  static std::size_t wordsOf(std::size_t bytes) { return (bytes + kWordBits - 1) / kWordBits; }

  // A whole load for a disk file, one byte for a device.
  std::size_t loadSize() const { return device ? 1 : kDiskLoad; }

  FileHandle handle = 0;
  bool device;
  std::string name;  // as qualified when it was opened
  bool dataLeft = true;
  std::size_t fill = 0;
  std::size_t fillWords = 0;  // the words of marks the load fills
  std::size_t position = 0;
  std::unique_ptr<std::uint8_t[]> buffer;
  // Of the bytes loaded, one bit each.
  std::unique_ptr<std::uint64_t[]> specials;

  // The index of the first special byte at or after `from`, which lies in the load; `fill` when
  // the load holds none.
  std::size_t nextSpecial(std::size_t from) const {
    std::size_t word = from / kWordBits;
    std::uint64_t bits = specials[word] & (~std::uint64_t{0} << (from % kWordBits));
    while (bits == 0) {
      if (++word >= fillWords) return fill;
      bits = specials[word];
    }
    return word * kWordBits + static_cast<unsigned>(std::countr_zero(bits));
  }

  // The search for the next line keeps the special bytes of its word not yet passed from one
  // line to the next, so that finding a line does not wait on the arithmetic of the line
  // before. It is worked on in a copy, which the compiler can keep in registers.
  struct Scan {
    std::size_t word;
    std::uint64_t bits;
  };

  Scan scanFromPosition() const {
    if (scanFrom == position) return {scanWord, scanBits};
    const std::size_t word = position / kWordBits;
    return {word, specials[word] & (~std::uint64_t{0} << (position % kWordBits))};
  }

  // The first special byte at or after the position, or `fill`.
  std::size_t nextLineStop(Scan& scan) const {
    while (scan.bits == 0) {
      if (++scan.word >= fillWords) return fill;
      scan.bits = specials[scan.word];
    }
    return scan.word * kWordBits + static_cast<unsigned>(std::countr_zero(scan.bits));
  }

  // Moves the position past the line end of one or two bytes at `stop`, the first special byte
  // of `scan`.
  void passLineEnd(Scan scan, std::size_t stop, std::size_t length) {
    position = stop + length;
    scanFrom = position;
    scanWord = scan.word;
    scanBits = scan.bits & (scan.bits - 1);
    if (length == 1) return;
    if (stop % kWordBits == kWordBits - 1) {
      scanFrom = kNoScan;  // its second byte is in the next word
    } else {
      scanBits &= scanBits - 1;
    }
  }

  static constexpr std::size_t kNoScan = ~std::size_t{0};
  std::size_t scanFrom = kNoScan;
  std::size_t scanWord = 0;
  std::uint64_t scanBits = 0;
};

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

std::optional<std::string_view> TextFileReader::nextLine(int fileNumber) {
  OpenFile& file = openFile(fileNumber);
  if (std::optional<std::string_view> loaded = loadedLine(file)) return loaded;
  return assembledLine(file);
}

std::string_view TextFileReader::readLine(int fileNumber) {
  if (std::optional<std::string_view> line = nextLine(fileNumber)) return *line;
  throw Fault(FaultCode::InputPastEndOfFile, "readLine");
}

bool TextFileReader::lineInLoad(int fileNumber, std::string_view& line) {
  OpenFile& file = openFile(fileNumber);
  return file.position != file.fill && file.dataLeft && lineOfLoad(file, lineLimit_, line);
}

std::string_view TextFileReader::crLfLinesInLoad(int fileNumber, std::size_t most,
                                                 std::size_t& count) {
  OpenFile& file = openFile(fileNumber);
  const std::size_t begin = file.position;
  count = 0;
  while (count < most && file.position != file.fill && file.dataLeft) {
    OpenFile::Scan scan = file.scanFromPosition();
    const std::size_t stop = file.nextLineStop(scan);
    if (file.fill - stop < 2 || stop - file.position > lineLimit_ ||
        file.buffer[stop] != kCarriageReturn || file.buffer[stop + 1] != kLineFeed) {
      break;
    }
    file.passLineEnd(scan, stop, 2);
    ++count;
  }
  return {reinterpret_cast<const char*>(file.buffer.get() + begin), file.position - begin};
}

std::size_t TextFileReader::skipInLoad(int fileNumber, std::size_t most) {
  OpenFile& file = openFile(fileNumber);
  std::size_t skipped = 0;
  std::string_view line;
  while (skipped < most && file.position != file.fill && file.dataLeft &&
         lineOfLoad(file, lineLimit_, line)) {
    ++skipped;
  }
  return skipped;
}

std::optional<bool> TextFileReader::atEndInLoad(int fileNumber) {
  OpenFile& file = openFile(fileNumber);
  if (!file.dataLeft) return true;
  if (file.position == file.fill) return std::nullopt;
  return file.buffer[file.position] == kEndOfText && !file.device;
}

std::size_t TextFileReader::loadMark(int fileNumber) {
  return openFile(fileNumber).position;
}

// A 0x1A met since the mark lies after it in the same load and is met again.
void TextFileReader::giveBack(int fileNumber, std::size_t mark) {
  OpenFile& file = openFile(fileNumber);
  file.position = mark;
  file.scanFrom = OpenFile::kNoScan;
  if (mark < file.fill) file.dataLeft = true;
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
  file.scanFrom = OpenFile::kNoScan;
  file.fill = std::min(got.value, file.loadSize());
  file.fillWords = OpenFile::wordsOf(file.fill);
  markSpecials()(file.buffer.get(), file.fill, file.device, file.specials.get());
  if (file.fill == 0) file.dataLeft = false;
  return file.fill != 0;
}

// The next line in one piece when its line end and the byte after it lie in the current load
// and it meets the limits, the common case; any other line is left untouched for assembledLine,
// which also raises the faults of a line too long. A 0x1A is a special byte that ends no line,
// so the data ended by it is left to assembledLine too.
std::optional<std::string_view> TextFileReader::loadedLine(OpenFile& file) {
  if (file.position == file.fill && (!file.dataLeft || !load(file))) return std::nullopt;
  std::string_view line;
  if (!lineOfLoad(file, lineLimit_, line)) return std::nullopt;
  return line;
}

// The same within the load, which holds at least one byte past the position. The line is
// handed out through `line`, which a caller keeps in registers.
bool TextFileReader::lineOfLoad(OpenFile& file, std::size_t lineLimit, std::string_view& line) {
  const std::size_t begin = file.position;
  OpenFile::Scan scan = file.scanFromPosition();
  const std::size_t stop = file.nextLineStop(scan);
  if (file.fill - stop < 2 || stop - begin > lineLimit) return false;
  const std::uint8_t* end = file.buffer.get() + stop;
  std::size_t lineEnd = 1;
  if (end[0] == kLineFeed) {
    if (end[1] == kCarriageReturn) return false;
  } else if (end[0] != kCarriageReturn) {
    return false;
  } else if (end[1] == kLineFeed) {
    lineEnd = 2;
  }
  file.passLineEnd(scan, stop, lineEnd);
  line = std::string_view(reinterpret_cast<const char*>(file.buffer.get() + begin), stop - begin);
  return true;
}

// The line by the byte rules, in runs up to each byte a rule applies to, across loads; nothing
// when the data has ended.
std::optional<std::string_view> TextFileReader::assembledLine(OpenFile& file) {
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
void TextFileReader::takeRun(OpenFile& file) {
  while (file.dataLeft) {
    if (file.position == file.fill && !load(file)) return;
    const std::uint8_t* begin = file.buffer.get() + file.position;
    const std::uint8_t* end = file.buffer.get() + file.fill;
    const std::uint8_t* stop = file.buffer.get() + file.nextSpecial(file.position);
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
void TextFileReader::endAfterCarriageReturn(OpenFile& file) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next != kLineFeed) --file.position;
}

// Takes the LF just read: true when it ends the line. A LF followed directly by a CR keeps both
// in the line; any other LF ends the line and is not part of it, the line end of a host text
// file.
bool TextFileReader::takeLineFeed(OpenFile& file) {
  std::optional<std::uint8_t> next = fetch(file);
  if (next && *next == kCarriageReturn) {
    append("\n\r");
    return false;
  }
  if (next) --file.position;
  return true;
}

}  // namespace leafturn
