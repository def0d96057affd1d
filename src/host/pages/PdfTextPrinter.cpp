#include "host/pages/PdfTextPrinter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <utility>

#include "host/pages/CharacterColumns.h"
#include "host/pages/GlyphPainter.h"
#include "host/pages/PageGeometry.h"
#include "host/pages/TextCarriage.h"

namespace leafturn::host {

// The PDF being written: the carriage's sheets drawn as pages on a Cairo stream surface whose
// bytes are gathered and handed to the sink at the end of every page.
class PdfTextPrinter::Document {
 public:
  Document(MediaSize media, std::string_view title, DocumentSink sink);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  bool print(std::string_view bytes, TextEncoding encoding);
  bool finish();

 private:
  static cairo_status_t take(void* closure, const unsigned char* data, unsigned int length);
  bool drawSheet(const PrintedSheet& sheet);
  bool handOver();

  // Larger pieces are handed over before their page ends, so one page never gathers much.
  static constexpr std::size_t kGatherLimit = 1 << 16;

  MediaSize media_;
  DocumentSink sink_;
  std::string gathered_;
  bool broken_ = false;
  bool finished_ = false;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  std::unique_ptr<GlyphPainter> painter_;
  TextCarriage carriage_;
};

PdfTextPrinter::Document::Document(MediaSize media, std::string_view title, DocumentSink sink)
    : media_(media),
      sink_(std::move(sink)),
      surface_(cairo_pdf_surface_create_for_stream(&Document::take, this, media.widthPoints,
                                                   media.heightPoints)),
      cairo_(cairo_create(surface_)),
      carriage_([this](const PrintedSheet& sheet) { return drawSheet(sheet); }) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "leafturn");
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, std::string(title).c_str());
  if (cairo_status(cairo_) == CAIRO_STATUS_SUCCESS) painter_ = GlyphPainter::create(cairo_);
  broken_ = painter_ == nullptr;
}

// A document given up before its end is dropped: nothing more reaches the sink.
PdfTextPrinter::Document::~Document() {
  finished_ = true;
  broken_ = true;
  painter_.reset();
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

bool PdfTextPrinter::Document::print(std::string_view bytes, TextEncoding encoding) {
  if (broken_ || finished_) return false;
  broken_ = !carriage_.print(bytes, encoding);
  return !broken_;
}

bool PdfTextPrinter::Document::finish() {
  if (broken_ || finished_) return false;
  finished_ = true;
  if (!carriage_.finish()) return false;
  cairo_surface_finish(surface_);
  return !broken_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && handOver();
}

cairo_status_t PdfTextPrinter::Document::take(void* closure, const unsigned char* data,
                                              unsigned int length) {
  auto& document = *static_cast<Document*>(closure);
  if (document.broken_ && document.finished_) return CAIRO_STATUS_WRITE_ERROR;
  document.gathered_.append(reinterpret_cast<const char*>(data), length);
  if (document.gathered_.size() >= kGatherLimit && !document.handOver()) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool PdfTextPrinter::Document::drawSheet(const PrintedSheet& sheet) {
  painter_->drawSheet(sheet, PageGeometry::forSheet(media_, sheet.lines.size()));
  cairo_show_page(cairo_);
  broken_ = broken_ || cairo_status(cairo_) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
  return !broken_ && handOver();
}

bool PdfTextPrinter::Document::handOver() {
  if (gathered_.empty()) return true;
  const bool taken = sink_(gathered_);
  gathered_.clear();
  broken_ = broken_ || !taken;
  return taken;
}

PdfTextPrinter::PdfTextPrinter(MediaSize media, std::string_view title, DocumentSink sink)
    : document_(std::make_unique<Document>(media, title, std::move(sink))) {}

PdfTextPrinter::~PdfTextPrinter() = default;

bool PdfTextPrinter::print(std::string_view bytes, TextEncoding encoding) {
  return document_->print(bytes, encoding);
}

bool PdfTextPrinter::finish() {
  return document_->finish();
}

int PdfTextPrinter::columnsOf(char32_t character) {
  return characterColumns(character);
}

}  // namespace leafturn::host
