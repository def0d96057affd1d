#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devices/PrinterDevice.h"
#include "host/pages/GreyDocumentFilter.h"
#include "host/pages/TextCarriage.h"

// Cairo's own handles, named here so that the printer's users need none of its headers.
using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;

namespace leafturn::host {

class GlyphPainter;

// Where a document's bytes go, in order; false when they could not be taken.
using DocumentSink = std::function<bool(std::string_view bytes)>;

// A sheet's size in PostScript points (1/72 inch), as the queue's default media gives it.
struct MediaSize {
  double widthPoints = 595.28;
  double heightPoints = 841.89;
};

// Prints the printer channel's byte stream as a text printer with an 80-column carriage would,
// one PDF page per sheet side, each page handed to the sink as soon as it is finished: the
// carriage's sheets drawn on a Cairo stream surface whose bytes are gathered and handed on at
// the end of every page, their greys in DeviceGray (GreyDocumentFilter) where Cairo's documents
// suit the filter.
class PdfTextPrinter {
 public:
  // The title is the job's name (UTF-8), kept in the PDF's metadata. The form feeds that end a
  // sheet side are the carriage's (TextCarriage): with marked page ends, only those marked.
  PdfTextPrinter(MediaSize media, std::string_view title, DocumentSink sink,
                 PageEnds pageEnds = PageEnds::AtEmptyLine);
  // A document given up before its end is dropped: nothing more reaches the sink.
  ~PdfTextPrinter();
  PdfTextPrinter(const PdfTextPrinter&) = delete;
  PdfTextPrinter& operator=(const PdfTextPrinter&) = delete;

  // One run of the channel's bytes. False when a page could not be laid out or drawn (no font,
  // a Cairo or Pango failure) or the sink refused its bytes: the document is then broken.
  bool print(std::string_view bytes, TextEncoding encoding);
  // With marked page ends: the next form feed printed ends the sheet side.
  void markPageEnd();
  // The end of the job: ejects the last sheet when anything stands on it and finishes the PDF.
  bool finish();

 private:
  bool gather(std::string_view bytes);
  bool drawSheet(const PrintedSheet& sheet);
  bool handOver(bool last = false);

  // Larger pieces are handed over before their page ends, so one page never gathers much.
  static constexpr std::size_t kGatherLimit = 1 << 16;

  MediaSize media_;
  DocumentSink sink_;
  // Kept with its storage from page to page.
  std::string gathered_;
  std::optional<GreyDocumentFilter> grey_;
  std::string filtered_;
  bool broken_ = false;
  bool finished_ = false;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  std::unique_ptr<GlyphPainter> painter_;
  TextCarriage carriage_;
};

}  // namespace leafturn::host
