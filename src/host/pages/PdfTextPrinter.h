#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "devices/PrinterDevice.h"

namespace leafturn::host {

// Where a document's bytes go, in order; false when they could not be taken.
using DocumentSink = std::function<bool(std::string_view bytes)>;

// A sheet's size in PostScript points (1/72 inch), as the queue's default media gives it.
struct MediaSize {
  double widthPoints = 595.28;
  double heightPoints = 841.89;
};

// Prints the printer channel's byte stream as a text printer with an 80-column carriage would,
// one PDF page per sheet side, each page handed to the sink as soon as it is finished.
class PdfTextPrinter {
 public:
  // The title is the job's name (UTF-8), kept in the PDF's metadata.
  PdfTextPrinter(MediaSize media, std::string_view title, DocumentSink sink);
  ~PdfTextPrinter();
  PdfTextPrinter(const PdfTextPrinter&) = delete;
  PdfTextPrinter& operator=(const PdfTextPrinter&) = delete;

  // One run of the channel's bytes. False when a page could not be laid out or drawn (no font,
  // a Cairo or Pango failure) or the sink refused its bytes: the document is then broken.
  bool print(std::string_view bytes, TextEncoding encoding);
  // The end of the job: ejects the last sheet when anything stands on it and finishes the PDF.
  bool finish();
  // The columns a character takes on a printed line (wcwidth's answer under a UTF-8 locale:
  // 1, 2 for East Asian wide ones, 0 for combining ones; a character wcwidth does not know is 1).
  static int columnsOf(char32_t character);

 private:
  class Document;
  std::unique_ptr<Document> document_;
};

}  // namespace leafturn::host
