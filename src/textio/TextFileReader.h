#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devices/HostFileSystem.h"
#include "textio/OpenTextFile.h"
#include "textio/PlainLines.h"

namespace leafturn {

// Sequential line-by-line reading of text files by number (1 to 255).
class TextFileReader {
 public:
  static constexpr int kMaxFileNumber = 255;
  static constexpr std::size_t kMaxLineLength = 32767;
  // The string space a line is assembled in, taken in whole pieces of kPieceSize bytes: 64 KiB,
  // room for the longest line allowed, so that by default the length limit (fault 5) comes first
  // and fault 14 needs a smaller budget given to the constructor.
  static constexpr std::size_t kDefaultStringSpace = 65536;
  static constexpr std::size_t kPieceSize = 255;

  explicit TextFileReader(HostFileSystem& host, std::size_t stringSpace = kDefaultStringSpace);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  void open(std::string_view name, int fileNumber);
  // Whether no further line can be read. It may read the next load of the file to tell, but it
  // leaves the read position where it was.
  bool atEnd(int fileNumber);
  // The next line, nothing once the data has ended. The view is valid until the next call on
  // this reader: a line that lies within one load is seen in the load buffer itself, one that
  // crosses loads (or drops a NUL) is assembled in a string of the reader. Always inlined: a
  // call would hand the line back through memory, which costs more than taking it.
  [[gnu::always_inline]] std::optional<std::string_view> nextLine(int fileNumber) {
    OpenTextFile& file = openFile(fileNumber);
    std::string_view line;
    if (file.lineInLoad(lineLimit_, line)) return line;
    return lineBeyondLoad(file);
  }

  // The bulk path: lines taken straight from the current load, never reading the host, so that
  // a taker may hold on to what it took and give lines back until the next load.
  // The next line into `line` when it lies whole in the current load; false when it does not
  // (the data may have ended, a load may be due, the line may need assembling): nextLine then
  // reads it.
  bool lineInLoad(int fileNumber, std::string_view& line);
  // Up to `most` plain lines from the position on, lying whole in the current load, taken
  // together: lines ended by CR LF or by a LF alone, the line ends of the files people have.
  PlainLines plainLinesInLoad(int fileNumber, std::size_t most);
  // Reads past up to `most` lines that lie whole in the current load; gives how many.
  std::size_t skipInLoad(int fileNumber, std::size_t most);
  // Whether the data has ended, when the current load can tell without a host read.
  std::optional<bool> atEndInLoad(int fileNumber);
  // Where the reading stands in the current load, and the way back there: the lines taken since
  // are unread again. The mark is good only while no load has come between.
  std::size_t loadMark(int fileNumber);
  void giveBack(int fileNumber, std::size_t mark);
  void close(int fileNumber);  // a number that is not open is passed over
  // The full name an open file was opened by, as qualification gave it (Fault 52 for a number
  // that is not open).
  const std::string& qualifiedName(int fileNumber);
  // Called before each read of a character device, which may never end a line (/dev/zero), and
  // whenever the wait for a file's data gives way to a key or a signal: it may end the reading by
  // throwing.
  void watchDeviceReads(std::function<void()> watch) { deviceWatch_ = std::move(watch); }
  void closeAll();

 private:
  OpenTextFile& openFile(int fileNumber) {
    if (fileNumber < 1 || fileNumber > kMaxFileNumber || !files_[fileNumber]) badFileNumber();
    return *files_[fileNumber];
  }
  [[noreturn]] static void badFileNumber();
  std::optional<std::string_view> lineBeyondLoad(OpenTextFile& file);
  std::optional<std::uint8_t> fetch(OpenTextFile& file);
  bool load(OpenTextFile& file);
  std::optional<std::string_view> assembledLine(OpenTextFile& file);
  void takeRun(OpenTextFile& file);
  void append(std::string_view bytes);
  void checkRoom(std::size_t length) const;
  void endAfterCarriageReturn(OpenTextFile& file);
  bool takeLineFeed(OpenTextFile& file);

  HostFileSystem& host_;
  std::size_t lineRoom_;   // the whole pieces that fit in the string space
  std::size_t lineLimit_;  // the longest line within both limits
  std::array<std::unique_ptr<OpenTextFile>, kMaxFileNumber + 1> files_;
  std::function<void()> deviceWatch_;
  std::string assembled_;  // the last line that could not be seen in a load buffer
};

}  // namespace leafturn
