#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/PrinterDevice.h"
#include "host/pages/PrintedLine.h"

namespace leafturn::host {

// One side of a sheet as it leaves the printer: its printed lines from the top, up to the last
// that holds anything (none on an empty sheet).
struct PrintedSheet {
  std::vector<PrintedLine> lines;
};

// Which form feeds eject the sheet: those at the start of a printed line on which nothing
// stands, where a page's own form-feed line puts them, or only those marked as page ends, when
// whoever sends the bytes marks each (a file's line that holds only a form feed looks the same).
enum class PageEnds { AtEmptyLine, Marked };

// A text printer with an 80-column carriage: bytes in, printed lines and ejected sheets out.
// CR returns the carriage, LF advances a line, TAB moves to the next multiple of 8 columns, BS
// moves back a column; other control bytes print nothing. A form feed that ejects the sheet is
// one at the start of a line on which nothing stands (as a page's own form feed line does), or
// with marked page ends, one marked as such; anywhere else, like a vertical tab, it only ends
// the printed line, so that one page of the program stays on one sheet side whatever bytes its
// lines hold (with marked page ends, neither does anything at the start of an empty line). A
// character that would stand past the last column goes to the start of the next line first.
class TextCarriage {
 public:
  static constexpr int kColumns = 80;
  // Takes each sheet as it is ejected; false when it could not, which stops the carriage.
  using SheetHandler = std::function<bool(const PrintedSheet&)>;

  explicit TextCarriage(SheetHandler eject, PageEnds pageEnds = PageEnds::AtEmptyLine);

  // False when a sheet ejected on the way was not taken; the rest of the bytes are then lost.
  bool print(std::string_view bytes, TextEncoding encoding);
  // With marked page ends: the next form feed printed ejects the sheet.
  void markPageEnd();
  // The end of the job: ejects the sheet when anything stands on it.
  bool finish();

 private:
  bool printCp437(std::string_view bytes);
  bool printUtf8(std::string_view bytes);
  static std::size_t utf8Prefix(std::string_view bytes);
  bool printByte(std::uint8_t byte);
  bool control(std::uint8_t byte);
  bool formFeed();
  void lineBreak();
  bool atEmptyLine() const;
  void endLine();
  void printCharacter(char32_t character);
  bool eject();

  SheetHandler eject_;
  PageEnds pageEnds_;
  bool pageEndNext_ = false;  // a page end is marked for the next form feed
  PrintedSheet sheet_;
  std::size_t row_ = 0;
  int column_ = 0;
  // The start of a UTF-8 character that the run ended in, waiting for the rest of it.
  std::string pending_;
};

}  // namespace leafturn::host
