#include "host/pages/PdfTextPrinter.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <malloc.h>

#include <string>
#include <utility>

#include "host/pages/FilteredPdfSurface.h"
#include "host/pages/GlyphPainter.h"
#include "host/pages/PageGeometry.h"

namespace leafturn::host {

namespace {

// Where Cairo compresses its pages itself, its deflate state for a page's stream (about
// 270 KiB) is made and freed page after page; with glibc's default threshold of 128 KiB the
// freed top of the heap went back to the kernel each time and was faulted in again for the next
// page. A megabyte kept costs nothing here.
constexpr int kHeapKeptAtTop = 1 << 20;

}  // namespace

PdfTextPrinter::PdfTextPrinter(MediaSize media, std::string_view title, DocumentSink sink,
                               PageEnds pageEnds)
    : media_(media),
      sink_(std::move(sink)),
      grey_(cairoPdfSuitsGreyFilter() ? std::make_optional<GreyDocumentFilter>() : std::nullopt),
      surface_((grey_ ? filteredPdfSurface : cairo_pdf_surface_create_for_stream)(
          [](void* closure, const unsigned char* data, unsigned int length) {
            const bool taken = static_cast<PdfTextPrinter*>(closure)->gather(
                std::string_view(reinterpret_cast<const char*>(data), length));
            return taken ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
          },
          this, media.widthPoints, media.heightPoints)),
      cairo_(cairo_create(surface_)),
      carriage_([this](const PrintedSheet& sheet) { return drawSheet(sheet); }, pageEnds) {
  mallopt(M_TRIM_THRESHOLD, kHeapKeptAtTop);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "leafturn");
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, std::string(title).c_str());
  if (cairo_status(cairo_) == CAIRO_STATUS_SUCCESS) painter_ = GlyphPainter::create(cairo_);
  broken_ = painter_ == nullptr;
}

PdfTextPrinter::~PdfTextPrinter() {
  finished_ = true;
  broken_ = true;
  painter_.reset();
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

bool PdfTextPrinter::print(std::string_view bytes, TextEncoding encoding) {
  if (broken_ || finished_) return false;
  broken_ = !carriage_.print(bytes, encoding);
  return !broken_;
}

void PdfTextPrinter::markPageEnd() {
  carriage_.markPageEnd();
}

bool PdfTextPrinter::finish() {
  if (broken_ || finished_) return false;
  finished_ = true;
  if (!carriage_.finish()) return false;
  cairo_surface_finish(surface_);
  return !broken_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && handOver(true);
}

bool PdfTextPrinter::gather(std::string_view bytes) {
  if (broken_ && finished_) return false;
  gathered_.append(bytes);
  return gathered_.size() < kGatherLimit || handOver();
}

// The painter draws the sheet at its geometry's scale; a crowded sheet's lines are then brought
// closer and its type made lower by squeezing the page's height below the top margin.
bool PdfTextPrinter::drawSheet(const PrintedSheet& sheet) {
  const PageGeometry geometry = PageGeometry::forSheet(media_, sheet.lines.size());
  cairo_save(cairo_);
  cairo_translate(cairo_, 0, geometry.top);
  cairo_scale(cairo_, 1, geometry.squeeze);
  cairo_translate(cairo_, 0, -geometry.top);
  painter_->drawSheet(sheet, geometry);
  cairo_restore(cairo_);
  cairo_show_page(cairo_);
  broken_ = broken_ || cairo_status(cairo_) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
  return !broken_ && handOver();
}

bool PdfTextPrinter::handOver(bool last) {
  if (grey_) {
    grey_->take(gathered_, filtered_);
    if (last) grey_->finish(filtered_);
    gathered_.swap(filtered_);
    filtered_.clear();
  }
  if (gathered_.empty()) return true;
  const bool taken = sink_(gathered_);
  gathered_.clear();
  broken_ = broken_ || !taken;
  return taken;
}

}  // namespace leafturn::host
