// The two symbols the page layout module shows: its entry, PdfTextPrinter's calls, and the build
// it was made by, which the program compares with its own. Like every call into a module, these
// let no exception out (see PageLayoutEntry.h): memory that runs out here ends the process.
#include "host/pages/PageLayoutEntry.h"

namespace leafturn::host {
namespace {

PdfTextPrinter* openDocument(MediaSize media, std::string_view title, PageSink sink) noexcept {
  // NOLINTNEXTLINE(bugprone-unhandled-exception-at-new): the end is meant, as said above.
  return new PdfTextPrinter(
      media, title, [sink](std::string_view bytes) { return sink.take(sink.context, bytes); },
      PageEnds::Marked);
}

bool printOn(PdfTextPrinter* document, std::string_view bytes, TextEncoding encoding) noexcept {
  return document->print(bytes, encoding);
}

void markPageEnd(PdfTextPrinter* document) noexcept {
  document->markPageEnd();
}

bool finishDocument(PdfTextPrinter* document) noexcept {
  return document->finish();
}

void closeDocument(PdfTextPrinter* document) noexcept {
  delete document;
}

}  // namespace
}  // namespace leafturn::host

extern "C" __attribute__((visibility("default")))
const leafturn::host::PageLayoutEntry leafturn_page_layout{
    .open = leafturn::host::openDocument,
    .print = leafturn::host::printOn,
    .markPageEnd = leafturn::host::markPageEnd,
    .finish = leafturn::host::finishDocument,
    .close = leafturn::host::closeDocument};

extern "C" __attribute__((visibility("default"))) const char leafturn_module_build[] =
    LEAFTURN_BUILD;
