#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/HostFileSystem.h"
#include "textio/SpecialByteMarks.h"

namespace leafturn {

// A file open for reading: its current load, the marks of the load's control bytes, and where
// the reading stands. Taking a whole line out of the load is what every line read costs, so
// that part is here, inline, for the reader and its callers to compile into their loops. The
// load is marked a few KiB ahead of the reading, so that the bytes a line is looked at by are
// still in the processor's nearest cache, or whole before many lines are taken together (see
// scanAt). The parts of a line's taking are always inlined: the compiler would otherwise call
// them from the reader's loops, which then cost twice as much.
// A load lies in the host's buffer, which stays as it is until the next read of the file.
struct OpenTextFile {
  OpenTextFile(bool isDevice, std::string qualifiedName, std::size_t loadBytes)
      : device(isDevice),
        name(std::move(qualifiedName)),
        loadSize(loadBytes),
        lineSplits(isDevice ? kDeviceSplits : kDiskSplits),
        marks(std::make_unique_for_overwrite<std::uint64_t[]>(markWordsOf(loadBytes))) {}

  // A walk through the marks: the position, the word of marks the next control byte is looked
  // for in, and that word's marks not yet passed. Worked on in a copy, which the compiler keeps
  // in registers, so that finding a line does not wait on the arithmetic of the line before.
  struct Scan {
    std::size_t position;
    std::size_t word;
    std::uint64_t bits;
  };

  static constexpr std::uint8_t kLineFeed = 0x0A;
  static constexpr std::uint8_t kCarriageReturn = 0x0D;
  static constexpr std::size_t kNoScan = ~std::size_t{0};
  // The control bytes that split lines, one bit each: NUL, LF, CR, and on a disk file 0x1A (a
  // device's data never ends by a byte).
  static constexpr std::uint32_t kDeviceSplits =
      1U << 0x00 | 1U << kLineFeed | 1U << kCarriageReturn;
  static constexpr std::uint32_t kDiskSplits = kDeviceSplits | 1U << 0x1A;

  // A new load, at most loadSize bytes, marked from its start on as it is read.
  void loaded(std::span<const std::uint8_t> bytes) {
    buffer = bytes.data();
    position = 0;
    scanFrom = kNoScan;
    fill = bytes.size();
    fillWords = markWordsOf(fill);
    madeWords = 0;
  }

  Scan scanFromPosition() {
    return scanFrom == position ? Scan{position, scanWord, scanBits} : scanAt(position);
  }

  // The reading moves to `to` with no scan kept.
  void moveTo(std::size_t to) {
    position = to;
    scanFrom = kNoScan;
  }

  // A walk through the marks from `from` on, which is at most `fill`. The walks that take many
  // lines together have the whole load marked first (kMarked): with no call to mark more left
  // in their loops, the compiler keeps the load's fields in registers, and a line costs less
  // than when marked a few KiB ahead of them.
  template <bool kMarked = false>
  Scan scanAt(std::size_t from) {
    const std::size_t word = from / kMarkBits;
    if (word >= fillWords) return {from, word, 0};
    if constexpr (!kMarked) markThrough(word);
    return {from, word, marks[word] & (~std::uint64_t{0} << (from % kMarkBits))};
  }

  // The scan becomes the reading's position.
  void keep(const Scan& scan) {
    position = scan.position;
    scanFrom = scan.position;
    scanWord = scan.word;
    scanBits = scan.bits;
  }

  // Marks the rest of the load, for walks of kMarked.
  void markAll() {
    if (madeWords < fillWords) markThrough(fillWords - 1);
  }

  // The first control byte the scan has not passed, or `fill`.
  template <bool kMarked = false>
  [[gnu::always_inline]] std::size_t nextStop(Scan& scan) {
    while (scan.bits == 0) {
      if (++scan.word >= (kMarked ? fillWords : madeWords)) {
        if (scan.word >= fillWords) return fill;
        markThrough(scan.word);
      }
      scan.bits = marks[scan.word];
    }
    return scan.word * kMarkBits + static_cast<unsigned>(std::countr_zero(scan.bits));
  }

  // The first byte that splits lines the scan has not passed, or `fill`: the other control
  // bytes are passed by.
  template <bool kMarked = false>
  [[gnu::always_inline]] std::size_t nextSplit(Scan& scan) {
    while (true) {
      const std::size_t stop = nextStop<kMarked>(scan);
      if (stop == fill || (lineSplits >> buffer[stop] & 1U) != 0) return stop;
      scan.bits &= scan.bits - 1;
    }
  }

  // Moves the scan past the next line and gives the line through `line` and the length of its
  // end (1 or 2), when the line, its end and the byte after it lie in the load within
  // `lineLimit` bytes, the common case; else 0 and the scan as it was. A LF followed by a CR
  // keeps both in the line and a NUL is dropped from it, so such lines are not taken here, nor
  // the end of the data at a 0x1A.
  template <bool kMarked = false>
  [[gnu::always_inline]] std::size_t takeLine(Scan& scan, std::size_t lineLimit,
                                              std::string_view& line) {
    Scan ahead = scan;
    std::size_t stop = 0;
    std::size_t length = 1;
    // The line ends first, the bytes a line stops at; then the other bytes that split lines; the
    // other control bytes are passed by.
    while (true) {
      stop = nextStop<kMarked>(ahead);
      if (stop + 2 > fill || stop - scan.position > lineLimit) return 0;
      const std::uint8_t* end = buffer + stop;
      if (end[0] == kLineFeed) {
        if (end[1] == kCarriageReturn) return 0;
        break;
      }
      if (end[0] == kCarriageReturn) {
        if (end[1] == kLineFeed) length = 2;
        break;
      }
      if ((lineSplits >> end[0] & 1U) != 0) return 0;
      ahead.bits &= ahead.bits - 1;
    }
    line = std::string_view(reinterpret_cast<const char*>(buffer + scan.position),
                            stop - scan.position);
    passLineEnd<kMarked>(ahead, stop, length);
    scan = ahead;
    return length;
  }

  // A plain line: its length, and the length of its end, CR LF (2) or LF alone (1).
  struct PlainLine {
    std::size_t length;
    std::size_t end;
  };

  // The same for a line ended by CR LF or by a LF alone, with no other control byte: the first
  // control byte must be the line end. Gives the line, or nothing and the scan as it was.
  template <bool kMarked = false>
  [[gnu::always_inline]] std::optional<PlainLine> takePlainLine(Scan& scan, std::size_t lineLimit) {
    Scan ahead = scan;
    const std::size_t stop = nextStop<kMarked>(ahead);
    if (fill - stop < 2 || stop - scan.position > lineLimit) return std::nullopt;
    std::size_t end = 1;
    if (buffer[stop] == kCarriageReturn && buffer[stop + 1] == kLineFeed) {
      end = 2;
    } else if (buffer[stop] != kLineFeed || buffer[stop + 1] == kCarriageReturn) {
      return std::nullopt;
    }
    const PlainLine line{stop - scan.position, end};
    passLineEnd<kMarked>(ahead, stop, end);
    scan = ahead;
    return line;
  }

  // The next line of the load, as takeLine takes it, with the reading moved past it. At the end
  // of the load no special byte is left to stop at, and data ended by a 0x1A stands at it.
  [[gnu::always_inline]] bool lineInLoad(std::size_t lineLimit, std::string_view& line) {
    Scan scan = scanFromPosition();
    if (takeLine(scan, lineLimit, line) == 0) return false;
    keep(scan);
    return true;
  }

  // The index of the first special byte at or after `from`, which lies in the load; `fill` when
  // the load holds none.
  std::size_t nextSpecial(std::size_t from) {
    Scan scan = scanAt(from);
    return nextSplit(scan);
  }

  FileHandle handle = 0;
  bool device;
  std::string name;  // as qualified when it was opened
  std::size_t loadSize;
  std::uint32_t lineSplits;  // kDeviceSplits or kDiskSplits
  bool dataLeft = true;
  std::size_t fill = 0;
  std::size_t fillWords = 0;  // the words of marks the load fills
  std::size_t position = 0;
  const std::uint8_t* buffer = nullptr;  // the current load, in the host's buffer
  // The control bytes of the load, one bit each, made up to madeWords as far as the walks
  // through them have come.
  std::unique_ptr<std::uint64_t[]> marks;
  std::size_t madeWords = 0;
  // The scan kept from the last line taken, good while the position is still `scanFrom`.
  std::size_t scanFrom = kNoScan;
  std::size_t scanWord = 0;
  std::uint64_t scanBits = 0;

 private:
  // Words, 16 KiB of the load: a third of the nearest cache, and measured a little faster for
  // nextLine than 4 KiB (no different at 32 KiB).
  static constexpr std::size_t kMarkAhead = 256;

  // Makes the marks in pieces of the load up to and with word `word`, which the load fills.
  void markThrough(std::size_t word) {
    while (madeWords <= word) {
      const std::size_t words = std::min(kMarkAhead, fillWords - madeWords);
      const std::size_t from = madeWords * kMarkBits;
      markControlBytes(buffer + from, std::min(words * kMarkBits, fill - from),
                       marks.get() + madeWords);
      madeWords += words;
    }
  }

  // Past the line end of `length` bytes at `stop`, the special byte the scan stands on. A CR LF
  // whose LF begins the next word takes that word's first mark with it.
  template <bool kMarked>
  [[gnu::always_inline]] void passLineEnd(Scan& scan, std::size_t stop, std::size_t length) {
    scan.position = stop + length;
    scan.bits &= scan.bits - 1;
    if (length == 1) return;
    if (stop % kMarkBits == kMarkBits - 1) {
      scan = scanAt<kMarked>(stop + 2);
    } else {
      scan.bits &= scan.bits - 1;
    }
  }
};

}  // namespace leafturn
