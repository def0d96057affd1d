/*
 * Wraps a document of the page layout module: text goes in through the module's entry functions,
 * and the bytes it produces come back through take to the caller's sink.
 */
#include "host/printer/PageLayoutDocument.h"

#include <utility>

namespace leafturn::host {

std::unique_ptr<PageLayoutDocument> PageLayoutDocument::open(PageLayoutSource source,
                                                             MediaSize media,
                                                             std::string_view title,
                                                             DocumentSink sink) {
  const PageLayoutEntry* entry = source.load ? source.load(source.context) : nullptr;
  if (!entry) return nullptr;
  std::unique_ptr<PageLayoutDocument> document(new PageLayoutDocument(*entry, std::move(sink)));
  // The wrapper must exist before the module's open, because its address is the context that take
  // casts back; being on the heap, it keeps that address when the unique_ptr moves.
  document->document_ =
      entry->open(media, title, PageSink{.context = document.get(), .take = take});
  // The wrapper is destroyed here with a null document_, so its destructor skips the module's
  // close.
  if (!document->document_) return nullptr;
  return document;
}

PageLayoutDocument::PageLayoutDocument(const PageLayoutEntry& entry, DocumentSink sink)
    : entry_(entry), sink_(std::move(sink)) {}

PageLayoutDocument::~PageLayoutDocument() {
  if (document_) entry_.close(document_);
}

bool PageLayoutDocument::print(std::string_view bytes, TextEncoding encoding) {
  return entry_.print(document_, bytes, encoding);
}

void PageLayoutDocument::markPageEnd() {
  entry_.markPageEnd(document_);
}

bool PageLayoutDocument::finish() {
  return entry_.finish(document_);
}

// Called from the module's frames: what the sink may throw (std::bad_alloc) ends the process
// here rather than unwind through the other runtime.
bool PageLayoutDocument::take(void* context, std::string_view bytes) noexcept {
  // The sink's answer goes back to the module as take's own result.
  return static_cast<PageLayoutDocument*>(context)->sink_(bytes);
}

}  // namespace leafturn::host
