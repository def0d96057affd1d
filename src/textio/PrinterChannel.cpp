#include "textio/PrinterChannel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "charset/Utf8.h"
#include "textio/CrLfLineEnds.h"
#include "textio/Fault.h"

namespace leafturn {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

FaultCode faultCodeOf(PrinterCondition condition) {
  switch (condition) {
    case PrinterCondition::NotReady:
      return FaultCode::DeviceTimeout;
    case PrinterCondition::WriteFault:
      return FaultCode::DeviceFault;
    case PrinterCondition::OutOfPaper:
      return FaultCode::OutOfPaper;
    case PrinterCondition::UnknownUnit:
    case PrinterCondition::Refused:
      return FaultCode::DeviceUnavailable;
    case PrinterCondition::AccessRefused:
      return FaultCode::PermissionDenied;
    case PrinterCondition::OtherFailure:
      break;
  }
  return FaultCode::DeviceIOError;
}

// The printable bytes at the start of `text`, at most `room` of them. Sixteen bytes at a time,
// then eight, while none of them is a control byte (below 32).
std::size_t printableRun(std::string_view text, std::size_t room) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  const std::size_t limit = std::min(room, text.size());
  std::size_t count = 0;
#if defined(__SSE2__)
  for (constexpr std::size_t kBlock = 16; count + kBlock <= limit; count += kBlock) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + count));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(31)), block);
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(control));
    if (found != 0) return count + static_cast<std::size_t>(std::countr_zero(found));
  }
#endif
  for (std::uint64_t word; count + sizeof word <= limit; count += sizeof word) {
    std::memcpy(&word, text.data() + count, sizeof word);
    if (((word - kEachByte * 32) & ~word & kEachByte * 0x80) != 0) break;
  }
  while (count < limit && static_cast<std::uint8_t>(text[count]) >= 32) ++count;
  return count;
}

int columnAfter(std::uint8_t byte, int column) {
  if (byte >= 32) return column + 1;
  if (byte == kCarriageReturn) return 0;
  if (byte == kBackspace) return column > 0 ? column - 1 : 0;
  return column;
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterDevice& device) : device_(device) {}

int PrinterChannel::column() const {
  return column_;
}

int PrinterChannel::width() const {
  return kWidth;
}

// A byte goes out as itself, a CR as CR LF, and a printable byte that reaches the last column is
// followed by the break, CR LF. Returns the column after it.
int PrinterChannel::encode(std::uint8_t byte, int column, HeldBytes& out) {
  out.append(static_cast<char>(byte));
  if (byte == kCarriageReturn) out.append(static_cast<char>(kLineFeed));
  column = columnAfter(byte, column);
  if (byte >= 32 && column >= kWidth) column = encode(kCarriageReturn, column, out);
  return column;
}

void PrinterChannel::writeChar(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  writeText(std::string_view(&c, 1));
}

// Every CR already goes out as CR LF, so the line end's own LF is never transferred: a line end
// is exactly CR LF, also right after an automatic break.
void PrinterChannel::endLine() {
  writeChar(kCarriageReturn);
}

// The text is encoded into the held bytes, and sent at once unless the channel is holding: the
// device then gets each text as one run.
void PrinterChannel::writeText(std::string_view text) {
  if (text.empty()) return;
  openIfClosed();
  const TextEncoding encoding = encodingOf(text);
  startRun(encoding);
  column_ = encoding == TextEncoding::Utf8 ? encodeCharacters(text, column_, held_)
                                           : encodeBytes(text, column_, held_);
  if (!holding_) send();
}

// A line that fits the rest of the printed line with room to spare, on a device that counts
// bytes, needs neither the fit rule's line end nor a break, only its own CR LF.
void PrinterChannel::printLine(std::string_view text) {
  openIfClosed();
  if (countsCharacters_ || text.size() >= static_cast<std::size_t>(kWidth - column_) ||
      printableRun(text, text.size()) != text.size()) {
    printItem(text, ItemSeparator::LineEnd);
    return;
  }
  startRun(TextEncoding::Cp437);
  held_.append(text);
  held_.append("\r\n");
  column_ = 0;
  if (!holding_) send();
}

void PrinterChannel::printPageEnd() {
  openIfClosed();
  if (countsCharacters_) {
    runs_.push_back(
        {.offset = held_.size(), .encoding = encodingOf("\f"), .column = column_, .pageEnd = true});
  }
  printItem("\f", ItemSeparator::LineEnd);
}

bool PrinterChannel::printPlain(const PlainLines& lines) {
  openIfClosed();
  if (countsCharacters_ || column_ != 0 || lines.longest() >= kWidth) return false;
  startRun(TextEncoding::Cp437);
  if (lines.lineFeedEnds() == 0) {
    held_.append(lines.bytes());
  } else {
    appendEndingInCrLf(lines);
  }
  if (!holding_) send();
  return true;
}

// Appends plain lines with every line end made CR LF.
void PrinterChannel::appendEndingInCrLf(const PlainLines& lines) {
  char* room = held_.room(lines.bytes().size() + lines.lineFeedEnds());
  held_.holdUpTo(copyEndingInCrLf(lines.bytes(), room));
}

// The bytes held from now on read in `encoding`.
void PrinterChannel::startRun(TextEncoding encoding) {
  if (runs_.empty() || runs_.back().encoding != encoding) {
    runs_.push_back({held_.size(), encoding, column_});
  }
}

void PrinterChannel::hold(std::function<void(std::size_t)> cut) {
  dropHeld();
  holding_ = true;
  cut_ = std::move(cut);
}

void PrinterChannel::send() {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (runs_[i].pageEnd) device_.markPageEnd();
    sendRun(runs_[i], i + 1 < runs_.size() ? runs_[i + 1].offset : held_.size());
  }
  held_.clear();
  runs_.clear();
}

void PrinterChannel::release() {
  send();
  holding_ = false;
  cut_ = nullptr;
}

// A fault leaves the column as it was before the byte or character whose bytes did not all go
// through.
void PrinterChannel::sendRun(const Run& run, std::size_t end) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(held_.data());
  const PrinterWrite written =
      writeWhole(std::span(bytes + run.offset, end - run.offset), run.encoding);
  if (!written.condition) return;
  column_ = columnWithin(run, written.accepted);
  const std::size_t firstNotTaken = run.offset + written.accepted;
  std::function<void(std::size_t)> cut = std::exchange(cut_, nullptr);
  dropHeld();
  holding_ = false;
  if (cut) cut(firstNotTaken);
  if (written.jobDropped && droppedJob_) droppedJob_();
  throw Fault(faultCodeOf(*written.condition), "printer");
}

// A device that is full for now takes the rest after a wait, which gives way to the watch; the
// bytes taken before a condition are counted from the first write. A write that fails after a
// long wait inside the device (a scheduler that went silent) may come after the break or an
// ending signal: the watch acts on those first, so that the fault is not shown on the way out.
PrinterWrite PrinterChannel::writeWhole(std::span<const std::uint8_t> bytes,
                                        TextEncoding encoding) {
  PrinterWrite whole;
  while (true) {
    const PrinterWrite written = device_.write(bytes.subspan(whole.accepted), encoding);
    whole.accepted += written.accepted;
    whole.condition = written.condition;
    whole.jobDropped = written.jobDropped;
    if (whole.accepted == bytes.size()) return whole;
    if (writeWatch_) writeWatch_();
    if (whole.condition) return whole;
    while (!device_.waitForRoom()) {
      if (writeWatch_) writeWatch_();
    }
  }
}

void PrinterChannel::dropHeld() {
  held_.clear();
  runs_.clear();
}

TextEncoding PrinterChannel::encodingOf(std::string_view text) const {
  return countsCharacters_ && isValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

// Appends the bytes of `text` as they go out, a column for each printable byte; returns the
// column after them.
int PrinterChannel::encodeBytes(std::string_view text, int column, HeldBytes& out) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t room = column < kWidth ? static_cast<std::size_t>(kWidth - column) : 0;
    const std::size_t printable = printableRun(text.substr(i), room);
    if (printable == 0) {
      column = encode(static_cast<std::uint8_t>(text[i++]), column, out);
      continue;
    }
    // A printable byte only moves the column on, up to the break.
    out.append(text.substr(i, printable));
    i += printable;
    column += static_cast<int>(printable);
    if (column >= kWidth) column = encode(kCarriageReturn, column, out);
  }
  return column;
}

// The same for a text of valid UTF-8, a character at a time.
int PrinterChannel::encodeCharacters(std::string_view text, int column, HeldBytes& out) const {
  for (std::size_t i = 0; i < text.size();) {
    i += encodeCharacter(text.substr(i), column, out);
  }
  return column;
}

// Appends the first character of a valid UTF-8 `text` (a control byte by itself) as it goes out,
// and moves `column` past it. Returns the bytes of `text` it took. The accents that combine
// with the character that reaches the last column stay with it, before the break.
std::size_t PrinterChannel::encodeCharacter(std::string_view text, int& column,
                                            HeldBytes& out) const {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 32) {
    column = encode(lead, column, out);
    return 1;
  }
  const std::size_t length = takeCharacter(text, column);
  out.append(text.substr(0, length));
  if (column >= kWidth) column = encode(kCarriageReturn, column, out);
  return length;
}

// The bytes of the printable character at the start of a valid UTF-8 text, with the accents
// that combine with it when it reaches the last column, and `column` moved past it.
std::size_t PrinterChannel::takeCharacter(std::string_view text, int& column) const {
  std::size_t length = decodeUtf8(text).length;
  column += columnsAt(text);
  while (column >= kWidth && length < text.size() &&
         static_cast<std::uint8_t>(text[length]) >= 32 && columnsAt(text.substr(length)) == 0) {
    length += decodeUtf8(text.substr(length)).length;
  }
  return length;
}

// The columns of the character at the start of a valid UTF-8 text on the device's line.
int PrinterChannel::columnsAt(std::string_view text) const {
  const Utf8Character character = decodeUtf8(text);
  return character.length == 1 ? 1 : device_.columnsOf(character.code);
}

// The column after the bytes or characters of a run that went out whole within its first
// `accepted` bytes.
int PrinterChannel::columnWithin(const Run& run, std::size_t accepted) const {
  const std::string_view out = held_.bytes().substr(run.offset);
  int column = run.column;
  for (std::size_t at = 0; at < accepted;) {
    int next = column;
    at += sentUnit(out.substr(at), run.encoding, next);
    if (at > accepted) break;
    column = next;
  }
  return column;
}

// The bytes at the start of `out` that one byte or character of a text became, as encoded
// above, and the column after them: every CR went out with its LF, and a printable one that
// reached the last column with the break.
std::size_t PrinterChannel::sentUnit(std::string_view out, TextEncoding encoding,
                                     int& column) const {
  const auto lead = static_cast<std::uint8_t>(out[0]);
  if (lead < 32) {
    column = columnAfter(lead, column);
    return lead == kCarriageReturn ? 2 : 1;
  }
  std::size_t length = 1;
  if (encoding == TextEncoding::Utf8) {
    length = takeCharacter(out, column);
  } else {
    ++column;
  }
  if (column < kWidth) return length;
  column = 0;
  return length + 2;
}

void PrinterChannel::nameJobs(std::string_view title) {
  title_ = title;
  if (isOpen_) device_.nameJobs(title_);
}

void PrinterChannel::endJob() {
  if (!isOpen_) return;
  if (auto refused = device_.endJob()) throw Fault(faultCodeOf(*refused), "printer");
}

void PrinterChannel::watchJobs(int count, const std::function<void(int)>& lost) {
  if (!isOpen_) return;
  const std::optional<LostJob> job = device_.lostJob(count);
  if (!job) return;
  // The look waits inside the device as a write does: the break or an ending signal that came
  // meanwhile wins over the loss, so that no pass is printed again on the way out.
  if (writeWatch_) writeWatch_();
  lost(job->handedOverAfter);
  throw Fault(faultCodeOf(job->condition), "printer");
}

void PrinterChannel::cancelJob() {
  dropHeld();
  if (isOpen_) device_.cancelJob();
}

void PrinterChannel::close() {
  if (!isOpen_) return;
  device_.endJob();
  device_.close();
  isOpen_ = false;
}

void PrinterChannel::openIfClosed() {
  if (isOpen_) return;
  if (!device_.open()) throw Fault(FaultCode::DeviceUnavailable, "printer");
  isOpen_ = true;
  countsCharacters_ = device_.countsCharacters();
  if (!title_.empty()) device_.nameJobs(title_);
}

}  // namespace leafturn
