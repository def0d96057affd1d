#pragma once

#include <string_view>

#include "devices/PrinterDevice.h"
#include "host/pages/PdfTextPrinter.h"

namespace leafturn::host {

// What passes between the page layout module and the CUPS printer, which carry a C++ runtime
// each: plain values, views and functions that let no exception out. A document is made and
// deleted by the module; the other side only holds its address.

// Where a document's bytes go: `take` is called with `context` for each piece, in order, and
// says whether it was taken.
struct PageSink {
  void* context = nullptr;
  bool (*take)(void* context, std::string_view bytes) noexcept = nullptr;
};

// PdfTextPrinter's calls, as the module shows them (its symbol leafturn_page_layout).
struct PageLayoutEntry {
  // A new document, or null when none can be begun. Its sheets end only at the form feeds
  // marked by `markPageEnd`, as the CUPS printer marks every page end of the program.
  PdfTextPrinter* (*open)(MediaSize media, std::string_view title, PageSink sink) noexcept;
  bool (*print)(PdfTextPrinter* document, std::string_view bytes, TextEncoding encoding) noexcept;
  void (*markPageEnd)(PdfTextPrinter* document) noexcept;
  bool (*finish)(PdfTextPrinter* document) noexcept;
  void (*close)(PdfTextPrinter* document) noexcept;
};

// How the CUPS printer reaches the page layout: the program loads the module at the first call
// of `load`, which gives the module's entry, or null when the module cannot be used (the program
// keeps the reason).
struct PageLayoutSource {
  void* context = nullptr;
  const PageLayoutEntry* (*load)(void* context) noexcept = nullptr;
};

}  // namespace leafturn::host
