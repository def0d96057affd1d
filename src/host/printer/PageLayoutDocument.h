#pragma once

#include <memory>
#include <string_view>

#include "devices/PrinterDevice.h"
#include "host/pages/PageLayoutEntry.h"
#include "host/pages/PdfTextPrinter.h"

namespace leafturn::host {

// A rendering job's document, laid out by the page layout module: PdfTextPrinter's calls made
// through the module's entry, so that the CUPS printer maps none of the layout's libraries
// until a job needs them. Its sheets end only at the form feeds marked as page ends.
class PageLayoutDocument {
 public:
  // A new document, or nothing when the module cannot be used or the document cannot be begun.
  static std::unique_ptr<PageLayoutDocument> open(PageLayoutSource source, MediaSize media,
                                                  std::string_view title, DocumentSink sink);
  ~PageLayoutDocument();
  PageLayoutDocument(const PageLayoutDocument&) = delete;
  PageLayoutDocument& operator=(const PageLayoutDocument&) = delete;

  // As PdfTextPrinter's.
  bool print(std::string_view bytes, TextEncoding encoding);
  void markPageEnd();
  bool finish();

 private:
  PageLayoutDocument(const PageLayoutEntry& entry, DocumentSink sink);
  static bool take(void* context, std::string_view bytes) noexcept;

  const PageLayoutEntry& entry_;
  DocumentSink sink_;
  PdfTextPrinter* document_ = nullptr;  // the module's
};

}  // namespace leafturn::host
