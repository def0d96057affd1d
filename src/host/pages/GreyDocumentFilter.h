#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "host/pages/Flate.h"
#include "host/pages/GreyContentDeflater.h"

namespace leafturn::host {

// The content stream being deflated as it arrives: its object up to its data and the length
// of the data read so far.
struct StreamedContent {
  long number = 0;
  long lengthObject = 0;
  std::size_t objectStart = 0;  // the input offset of its number
  std::string head;
  std::size_t dataLength = 0;
  GreyContentDeflater deflater;
};

// Cairo's PDF document on its way out, its greys turned to DeviceGray so that a printer lays
// them down with black alone: in every content stream and form the grey `x x x rg`/`RG` become
// `x g`/`G` (GreyContent), and a page or form that paints nothing but grey gets DeviceGray as
// its group's colour space. A stream that comes uncompressed leaves compressed; one that comes
// compressed is compressed again only when its content changed. Stream lengths, their length
// objects and the cross-reference table follow the bytes that moved. The document must be laid
// out as Cairo before 1.17 writes it: objects one after another and a cross-reference table,
// each stream's length object right after it. Anything this filter cannot read passes as it
// came: an object it does not know, a stream it cannot inflate or whose content it cannot
// read, and from a part of the document it cannot follow on, everything but the
// cross-reference table. An uncompressed content stream whose length comes in an object after
// it, as Cairo writes them, is deflated as it arrives rather than held whole; should it turn out
// otherwise (no such length object, content that cannot be read), its data as it came is
// rebuilt from what was deflated and read as any other stream.
class GreyDocumentFilter {
 public:
  // The document's next bytes; what of it is ready is appended to `out`.
  void take(std::string_view bytes, std::string& out);
  // The document's end: whatever is held goes out as it came.
  void finish(std::string& out);

 private:
  enum class Read { Done, More, Unreadable };

  void readAll(std::string& out);
  Read readItem(std::string& out);
  Read readObject(std::string& out);
  Read readStream(long number, std::size_t keywordEnd, std::string& out);
  void startStreamed(long number, std::size_t dataStart);
  Read readStreamed(std::string& out);
  // `ends`: of the stream's object and of its length object; `value`: the length's span.
  void writeStreamed(std::size_t dataEnd, std::pair<std::size_t, std::size_t> ends,
                     std::pair<std::size_t, std::size_t> value, std::string& out);
  void streamData(std::size_t length);
  void fallBack();
  Read readXrefPart(std::string& out);
  Read passLine(std::size_t from, std::string& out);
  std::string_view unread() const { return std::string_view(held_).substr(used_); }
  // Hands on the next `length` bytes of the input as `written`.
  void advance(std::size_t length, std::string_view written, std::string& out);
  void moved(std::size_t length, std::size_t written);
  // Where the byte at an input offset stands in the output.
  std::int64_t movedTo(std::int64_t offset) const;

  std::string held_;
  std::size_t used_ = 0;
  std::size_t heldFrom_ = 0;  // the input offset of held_'s first byte
  // From each input offset on, how far the output has moved from the input: a move or two a
  // page, kept in blocks rather than one array that doubles.
  std::deque<std::pair<std::int64_t, std::int64_t>> moves_;
  std::int64_t moved_ = 0;
  // The content streams read that paint nothing but grey, until their page is read.
  std::unordered_set<long> greyStreams_;
  bool lost_ = false;
  bool inXref_ = false;
  long xrefLeft_ = 0;
  // Where the search for the end of a stream not yet whole goes on.
  std::size_t searchedTo_ = 0;
  Flate flate_;
  std::optional<StreamedContent> streamed_;
  // The input offset of a stream that is read whole, its data rebuilt as it came.
  std::optional<std::size_t> readWholeAt_;
};

}  // namespace leafturn::host
