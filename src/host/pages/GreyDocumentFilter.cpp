#include "host/pages/GreyDocumentFilter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "host/pages/GreyContent.h"
#include "host/pages/PdfLexer.h"

namespace leafturn::host {

namespace {

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct Entry {
  std::string_view key;
  Span value;
  PdfTokenKind kind = PdfTokenKind::End;  // the kind of the value's first token
};

struct Edit {
  Span span;
  std::string text;
};

enum class Parse { Whole, Cut, Broken };

// The tokens of the bytes held so far: a token that reaches their end may go on in the bytes
// still to come, so it counts as cut, and so does the end itself.
class HeldTokens {
 public:
  HeldTokens(std::string_view text, std::size_t at) : text_(text), lexer_(text, at) {}

  PdfToken next() {
    PdfToken token = lexer_.next();
    if (token.kind == PdfTokenKind::End || token.end == text_.size()) {
      token.kind = PdfTokenKind::Cut;
    }
    return token;
  }
  std::string_view text(const PdfToken& token) const { return lexer_.text(token); }
  bool isKeyword(const PdfToken& token, std::string_view word) const {
    return token.kind == PdfTokenKind::Keyword && text(token) == word;
  }

 private:
  std::string_view text_;
  PdfLexer lexer_;
};

std::optional<long> numberIn(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isObjectKeyword(std::string_view word) {
  return word == "obj" || word == "endobj" || word == "stream" || word == "endstream";
}

// One value whose first token is `first`: a dictionary or an array whole, a reference `n g R`
// as one.
Parse skipValue(HeldTokens& tokens, const PdfToken& first, Span& span) {
  span = {first.begin, first.end};
  switch (first.kind) {
    case PdfTokenKind::Cut:
      return Parse::Cut;
    case PdfTokenKind::DictionaryClose:
    case PdfTokenKind::ArrayClose:
      return Parse::Broken;
    case PdfTokenKind::DictionaryOpen:
    case PdfTokenKind::ArrayOpen:
      for (int depth = 1; depth > 0;) {
        const PdfToken token = tokens.next();
        if (token.kind == PdfTokenKind::Cut) return Parse::Cut;
        if (token.kind == PdfTokenKind::DictionaryOpen || token.kind == PdfTokenKind::ArrayOpen) {
          ++depth;
        } else if (token.kind == PdfTokenKind::DictionaryClose ||
                   token.kind == PdfTokenKind::ArrayClose) {
          --depth;
        } else if (token.kind == PdfTokenKind::Keyword && isObjectKeyword(tokens.text(token))) {
          return Parse::Broken;
        }
        span.end = token.end;
      }
      return Parse::Whole;
    case PdfTokenKind::Number: {
      HeldTokens ahead = tokens;
      const PdfToken generation = ahead.next();
      const PdfToken reference = ahead.next();
      if (generation.kind == PdfTokenKind::Cut || reference.kind == PdfTokenKind::Cut) {
        return Parse::Cut;
      }
      if (generation.kind == PdfTokenKind::Number && ahead.isKeyword(reference, "R")) {
        tokens = ahead;
        span.end = reference.end;
      }
      return Parse::Whole;
    }
    default:
      return tokens.isKeyword(first, "endobj") || tokens.isKeyword(first, "stream") ? Parse::Broken
                                                                                    : Parse::Whole;
  }
}

// The entries of a dictionary whose "<<" has just been read, up to its ">>".
Parse readDictionary(HeldTokens& tokens, std::vector<Entry>& entries, std::size_t& end) {
  for (;;) {
    const PdfToken key = tokens.next();
    if (key.kind == PdfTokenKind::Cut) return Parse::Cut;
    if (key.kind == PdfTokenKind::DictionaryClose) {
      end = key.end;
      return Parse::Whole;
    }
    if (key.kind != PdfTokenKind::Name) return Parse::Broken;
    const PdfToken first = tokens.next();
    Entry entry{tokens.text(key), {}, first.kind};
    if (const Parse value = skipValue(tokens, first, entry.value); value != Parse::Whole) {
      return value;
    }
    entries.push_back(entry);
  }
}

const Entry* entryOf(const std::vector<Entry>& entries, std::string_view key) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [key](const Entry& entry) { return entry.key == key; });
  return found == entries.end() ? nullptr : &*found;
}

std::string_view textOf(std::string_view text, Span span) {
  return text.substr(span.begin, span.end - span.begin);
}

// The object number of a reference `n g R`.
std::optional<long> referenceIn(std::string_view value) {
  if (value.empty() || value.back() != 'R') return std::nullopt;
  return numberIn(value.substr(0, value.find_first_of(" \t\r\n\f")));
}

// The edit that gives a transparency group dictionary DeviceGray, when it names DeviceRGB.
std::optional<Edit> greyGroup(std::string_view text, const Entry* group) {
  if (group == nullptr || group->kind != PdfTokenKind::DictionaryOpen) return std::nullopt;
  HeldTokens tokens(text.substr(0, group->value.end + 1), group->value.begin);
  tokens.next();
  std::vector<Entry> entries;
  std::size_t close = 0;
  if (readDictionary(tokens, entries, close) != Parse::Whole) return std::nullopt;
  const Entry* space = entryOf(entries, "/CS");
  if (space == nullptr || textOf(text, space->value) != "/DeviceRGB") return std::nullopt;
  // One blank of two after it taken, where there are two, keeps the object's size.
  const std::size_t end = space->value.end;
  if (end + 1 < text.size() && PdfLexer::isBlank(text[end]) && PdfLexer::isBlank(text[end + 1])) {
    return Edit{{space->value.begin, end + 2}, "/DeviceGray" + std::string(1, text[end])};
  }
  return Edit{space->value, "/DeviceGray"};
}

// A stream's dictionary the filter may rewrite: a content stream's, a form's or a CMap's, with
// nothing to decode it by but zlib.
bool isContentDictionary(std::string_view text, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const std::string_view value = textOf(text, entry.value);
    const bool known = (entry.key == "/Length" && entry.kind == PdfTokenKind::Number) ||
                       (entry.key == "/Filter" && value == "/FlateDecode") ||
                       (entry.key == "/Type" && value == "/XObject") ||
                       (entry.key == "/Subtype" && value == "/Form") || entry.key == "/BBox" ||
                       entry.key == "/Matrix" || entry.key == "/Group" ||
                       entry.key == "/Resources" || entry.key == "/FormType";
    if (!known) return false;
  }
  return entryOf(entries, "/Length") != nullptr;
}

// `endstream endobj` right at `at`: where the object ends.
Parse objectEndAt(std::string_view text, std::size_t at, std::size_t& objectEnd) {
  HeldTokens tokens(text, at);
  const PdfToken endStream = tokens.next();
  const PdfToken endObject = tokens.next();
  if (endStream.kind == PdfTokenKind::Cut || endObject.kind == PdfTokenKind::Cut) {
    return Parse::Cut;
  }
  if (endStream.begin != at || !tokens.isKeyword(endStream, "endstream") ||
      !tokens.isKeyword(endObject, "endobj")) {
    return Parse::Broken;
  }
  objectEnd = endObject.end;
  return Parse::Whole;
}

// The length object `n g obj L endobj` at `at`: L's span and the object's end, or Broken when the
// object there is another.
Parse lengthObjectAt(std::string_view text, std::size_t at, long number, Span& value,
                     std::size_t& end) {
  HeldTokens tokens(text, at);
  std::array<PdfToken, 5> words{};
  for (PdfToken& word : words) {
    word = tokens.next();
    if (word.kind == PdfTokenKind::Cut) return Parse::Cut;
  }
  if (numberIn(tokens.text(words[0])) != number || words[1].kind != PdfTokenKind::Number ||
      !tokens.isKeyword(words[2], "obj") || !numberIn(tokens.text(words[3])) ||
      !tokens.isKeyword(words[4], "endobj")) {
    return Parse::Broken;
  }
  value = {words[3].begin, words[3].end};
  end = words[4].end;
  return Parse::Whole;
}

// Where a stream's data and object end, and its length object when one follows.
struct StreamEnd {
  std::size_t dataEnd = 0;
  std::size_t objectEnd = 0;  // after its endobj
  // The data's length as the dictionary or the length object gives it agrees with its end.
  bool confirmed = false;
  std::optional<Span> lengthValue;
  std::size_t end = 0;  // after the length object, else the object's end
};

std::size_t withoutEol(std::string_view text, std::size_t at, std::size_t dataStart) {
  if (at > dataStart && text[at - 1] == '\n') --at;
  if (at > dataStart && text[at - 1] == '\r') --at;
  return at;
}

// A stream whose dictionary gives its length: the data ends there, an EOL and `endstream` next.
Parse directEnd(std::string_view text, std::size_t dataEnd, StreamEnd& end) {
  std::size_t at = dataEnd;
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  if (at >= text.size()) return Parse::Cut;
  const Parse found = objectEndAt(text, at, end.objectEnd);
  if (found == Parse::Whole) {
    end = {dataEnd, end.objectEnd, true, std::nullopt, end.objectEnd};
  }
  return found;
}

// A stream whose length comes in an object after it, as Cairo writes them: the first
// `endstream endobj`, confirmed by the length object when that is the next object.
Parse searchedEnd(std::string_view text, std::size_t dataStart, std::optional<long> lengthObject,
                  std::size_t& searchedTo, StreamEnd& end) {
  for (;;) {
    const std::size_t at = text.find("endstream", std::max(searchedTo, dataStart));
    if (at == std::string_view::npos) {
      searchedTo = std::max(dataStart, text.size() - std::min<std::size_t>(text.size(), 8));
      return Parse::Cut;
    }
    searchedTo = at;
    const Parse found = objectEndAt(text, at, end.objectEnd);
    if (found == Parse::Cut) return Parse::Cut;
    if (found == Parse::Broken) {
      searchedTo = at + 1;
      continue;
    }
    end.dataEnd = withoutEol(text, at, dataStart);
    end.end = end.objectEnd;
    if (!lengthObject) return Parse::Whole;
    Span value;
    std::size_t lengthEnd = 0;
    const Parse length = lengthObjectAt(text, end.objectEnd, *lengthObject, value, lengthEnd);
    if (length == Parse::Cut) return Parse::Cut;
    if (length == Parse::Whole &&
        numberIn(textOf(text, value)) == static_cast<long>(end.dataEnd - dataStart)) {
      end.confirmed = true;
      end.lengthValue = value;
      end.end = lengthEnd;
    }
    return Parse::Whole;
  }
}

Parse streamEnd(std::string_view text, const std::vector<Entry>& entries, std::size_t dataStart,
                std::size_t& searchedTo, StreamEnd& end) {
  const Entry* length = entryOf(entries, "/Length");
  const std::string_view given = length == nullptr ? "" : textOf(text, length->value);
  if (const auto direct = numberIn(given); direct && *direct >= 0) {
    const Parse found = directEnd(text, dataStart + static_cast<std::size_t>(*direct), end);
    if (found != Parse::Broken) return found;
  }
  return searchedEnd(text, dataStart, referenceIn(given), searchedTo, end);
}

bool isXrefEntry(std::string_view entry) {
  const auto digits = [entry](std::size_t from, std::size_t count) {
    return std::all_of(entry.begin() + static_cast<long>(from),
                       entry.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view eol = entry.substr(18);
  return digits(0, 10) && entry[10] == ' ' && digits(11, 5) && entry[16] == ' ' &&
         (entry[17] == 'n' || entry[17] == 'f') && (eol == " \n" || eol == " \r" || eol == "\r\n");
}

std::string edited(std::string_view text, Span span, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.span.begin < b.span.begin; });
  std::string out;
  std::size_t at = span.begin;
  for (const Edit& edit : edits) {
    out.append(text.substr(at, edit.span.begin - at));
    out.append(edit.text);
    at = edit.span.end;
  }
  out.append(text.substr(at, span.end - at));
  return out;
}

// A stream object read whole, and its length object when that follows: for each, how much of
// the input it took and what goes out for it, no value when it goes out as it came.
struct StreamWrite {
  std::size_t consumed = 0;
  std::optional<std::string> written;
  std::size_t lengthConsumed = 0;
  std::string lengthWritten;
};

// The edits of a content stream's dictionary for its new data: a filter where it had none, the
// new length where the dictionary gives it, DeviceGray for a form that paints only grey.
std::vector<Edit> contentDictionaryEdits(std::string_view text, const std::vector<Entry>& entries,
                                         bool compressed, std::optional<std::size_t> dataSize,
                                         bool greyOnly) {
  std::vector<Edit> edits;
  const Entry* length = entryOf(entries, "/Length");
  if (!compressed) {
    // Beside the length, as Cairo writes it when it compresses a stream itself.
    const std::size_t after = length->value.end;
    const bool ownLine = text[after] == '\n';
    edits.push_back(
        {{after, after}, ownLine ? "\n   /Filter /FlateDecode" : " /Filter /FlateDecode"});
  }
  if (dataSize && numberIn(textOf(text, length->value))) {
    edits.push_back({length->value, std::to_string(*dataSize)});
  }
  const Entry* subtype = entryOf(entries, "/Subtype");
  if (greyOnly && subtype != nullptr && textOf(text, subtype->value) == "/Form") {
    if (auto edit = greyGroup(text, entryOf(entries, "/Group"))) edits.push_back(*edit);
  }
  return edits;
}

// The length object from `at` to the text's end with its value, at `value`, a new length:
// right-aligned in the old number's width where it fits, so that the object keeps its size.
std::string lengthObjectWritten(std::string_view text, std::size_t at, Span value,
                                std::size_t newLength) {
  std::string length = std::to_string(newLength);
  length.insert(0, value.end - value.begin - std::min(length.size(), value.end - value.begin), ' ');
  return std::string(text.substr(at, value.begin - at)) + length +
         std::string(text.substr(value.end));
}

// Where a stream's data begins after its keyword `stream`, which ends at `keywordEnd`.
Parse dataStartAfter(std::string_view text, std::size_t keywordEnd, std::size_t& dataStart) {
  dataStart = keywordEnd;
  if (dataStart + 2 > text.size()) return Parse::Cut;
  if (text[dataStart] == '\r') ++dataStart;
  if (text[dataStart] != '\n') return Parse::Broken;
  ++dataStart;
  return Parse::Whole;
}

// A stream Cairo writes: its content uncompressed, its length in an object after it.
std::optional<long> streamedLengthObject(std::string_view text, const std::vector<Entry>& entries) {
  const Entry* length = entryOf(entries, "/Length");
  if (length == nullptr || entryOf(entries, "/Filter") != nullptr ||
      !isContentDictionary(text, entries)) {
    return std::nullopt;
  }
  return referenceIn(textOf(text, length->value));
}

// The entries of the dictionary of an object's head, `n g obj << ... >> stream`, read whole.
std::vector<Entry> headEntries(std::string_view head) {
  HeldTokens tokens(head, 0);
  for (int word = 0; word < 4; ++word) tokens.next();
  std::vector<Entry> entries;
  std::size_t end = 0;
  readDictionary(tokens, entries, end);
  return entries;
}

// A stream object from its number to its endobj and its length object's: rewritten when it is
// content whose length is confirmed and which changes, else as it came.
Parse rewriteStream(std::string_view text, long number, const std::vector<Entry>& entries,
                    std::size_t keywordEnd, std::size_t& searchedTo, Flate& flate,
                    std::unordered_set<long>& greyStreams, StreamWrite& write) {
  std::size_t dataStart = 0;
  if (const Parse start = dataStartAfter(text, keywordEnd, dataStart); start != Parse::Whole) {
    return start;
  }
  StreamEnd end;
  if (const Parse found = streamEnd(text, entries, dataStart, searchedTo, end);
      found != Parse::Whole) {
    return found;
  }
  write = {end.end, std::nullopt, 0, ""};
  if (!end.confirmed || !isContentDictionary(text, entries)) return Parse::Whole;
  const std::string_view data = text.substr(dataStart, end.dataEnd - dataStart);
  const bool compressed = entryOf(entries, "/Filter") != nullptr;
  std::string inflated;
  if (compressed && !flate.inflate(data, inflated)) return Parse::Whole;
  const std::string_view content = compressed ? std::string_view(inflated) : data;
  const std::optional<GreyContent> grey = greyContent(content);
  const bool greyOnly = grey && grey->greyOnly;
  if (greyOnly) greyStreams.insert(number);
  std::optional<std::string> newData;
  if (!compressed || (grey && grey->changed)) {
    const std::array<std::string_view, 1> whole = {content};
    newData = flate.deflated(grey ? std::span<const std::string_view>(grey->pieces) : whole);
    if (!newData) return Parse::Whole;
  }
  std::vector<Edit> edits = contentDictionaryEdits(
      text, entries, compressed, newData ? std::optional(newData->size()) : std::nullopt, greyOnly);
  if (edits.empty() && !newData) return Parse::Whole;
  std::string out = edited(text, {0, dataStart}, std::move(edits));
  out.append(newData ? std::string_view(*newData) : data);
  out.append(text.substr(end.dataEnd, end.objectEnd - end.dataEnd));
  write = {end.objectEnd, std::move(out), 0, ""};
  if (end.lengthValue) {
    const Span value = *end.lengthValue;
    write.lengthConsumed = end.end - end.objectEnd;
    write.lengthWritten = lengthObjectWritten(text.substr(0, end.end), end.objectEnd, value,
                                              newData ? newData->size() : data.size());
  }
  return Parse::Whole;
}

// The end of an object that is no stream: the endobj from `token` on.
Parse objectEnd(HeldTokens& tokens, PdfToken token, std::size_t& end) {
  for (; !tokens.isKeyword(token, "endobj"); token = tokens.next()) {
    if (token.kind == PdfTokenKind::Cut) return Parse::Cut;
    if (token.kind == PdfTokenKind::Keyword && isObjectKeyword(tokens.text(token))) {
      return Parse::Broken;
    }
  }
  end = token.end;
  return Parse::Whole;
}

// DeviceGray for the group of a page whose content paints only grey. A page's content is its
// own: once its page is read, it is not looked for again.
std::vector<Edit> pageEdits(std::string_view text, const std::vector<Entry>& entries,
                            std::unordered_set<long>& greyStreams) {
  const Entry* type = entryOf(entries, "/Type");
  const Entry* contents = entryOf(entries, "/Contents");
  if (type == nullptr || contents == nullptr || textOf(text, type->value) != "/Page") return {};
  const auto content = referenceIn(textOf(text, contents->value));
  if (!content || greyStreams.erase(*content) == 0) return {};
  if (auto edit = greyGroup(text, entryOf(entries, "/Group"))) return {*edit};
  return {};
}

}  // namespace

void GreyDocumentFilter::take(std::string_view bytes, std::string& out) {
  held_.append(bytes);
  readAll(out);
}

void GreyDocumentFilter::finish(std::string& out) {
  readAll(out);
  if (streamed_) {
    fallBack();
    readAll(out);
  }
  out.append(unread());
  held_.clear();
  used_ = 0;
}

void GreyDocumentFilter::readAll(std::string& out) {
  while (readItem(out) == Read::Done) {
  }
  held_.erase(0, used_);
  heldFrom_ += used_;
  used_ = 0;
}

GreyDocumentFilter::Read GreyDocumentFilter::readItem(std::string& out) {
  if (streamed_) return readStreamed(out);
  if (inXref_) return readXrefPart(out);
  const std::string_view text = unread();
  HeldTokens tokens(text, 0);
  const PdfToken first = tokens.next();
  if (first.kind == PdfTokenKind::Cut) return Read::More;
  if (tokens.isKeyword(first, "xref")) {
    inXref_ = true;
    xrefLeft_ = 0;
    advance(first.end, text.substr(0, first.end), out);
    return Read::Done;
  }
  if (tokens.isKeyword(first, "trailer")) {
    Span value;
    const Parse read = skipValue(tokens, tokens.next(), value);
    if (read == Parse::Cut) return Read::More;
    if (read == Parse::Whole) {
      advance(value.end, text.substr(0, value.end), out);
      return Read::Done;
    }
  }
  if (tokens.isKeyword(first, "startxref")) {
    const PdfToken offset = tokens.next();
    if (offset.kind == PdfTokenKind::Cut) return Read::More;
    if (const auto old = numberIn(tokens.text(offset))) {
      advance(offset.end, std::string(text.substr(0, offset.begin)) + std::to_string(movedTo(*old)),
              out);
      return Read::Done;
    }
  }
  if (!lost_ && first.kind == PdfTokenKind::Number) {
    const Read read = readObject(out);
    if (read != Read::Unreadable) return read;
  }
  return passLine(first.begin, out);
}

GreyDocumentFilter::Read GreyDocumentFilter::readObject(std::string& out) {
  const std::string_view text = unread();
  HeldTokens tokens(text, 0);
  const PdfToken number = tokens.next();
  const PdfToken generation = tokens.next();
  const PdfToken obj = tokens.next();
  if (obj.kind == PdfTokenKind::Cut || generation.kind == PdfTokenKind::Cut) return Read::More;
  const auto objectNumber = numberIn(tokens.text(number));
  if (!objectNumber || generation.kind != PdfTokenKind::Number || !tokens.isKeyword(obj, "obj")) {
    return Read::Unreadable;
  }
  std::vector<Entry> entries;
  std::size_t dictionaryEnd = 0;
  PdfToken token = tokens.next();
  if (token.kind == PdfTokenKind::DictionaryOpen) {
    const Parse read = readDictionary(tokens, entries, dictionaryEnd);
    if (read != Parse::Whole) return read == Parse::Cut ? Read::More : Read::Unreadable;
    token = tokens.next();
    if (tokens.isKeyword(token, "stream")) {
      return readStream(*objectNumber, token.end, out);
    }
  }
  std::size_t end = 0;
  if (const Parse read = objectEnd(tokens, token, end); read != Parse::Whole) {
    return read == Parse::Cut ? Read::More : Read::Unreadable;
  }
  advance(end, edited(text, {0, end}, pageEdits(text, entries, greyStreams_)), out);
  return Read::Done;
}

// A stream object whose keyword `stream` ends at `keywordEnd`: Cairo's uncompressed content
// deflated as it arrives, any other read whole.
GreyDocumentFilter::Read GreyDocumentFilter::readStream(long number, std::size_t keywordEnd,
                                                        std::string& out) {
  const std::string_view text = unread();
  const std::vector<Entry> entries = headEntries(text);
  const std::optional<long> lengthObject = streamedLengthObject(text, entries);
  std::size_t dataStart = 0;
  const Parse start = dataStartAfter(text, keywordEnd, dataStart);
  if (start == Parse::Cut) return Read::More;
  if (lengthObject && start == Parse::Whole && readWholeAt_ != heldFrom_ + used_ &&
      flate_.beginDeflate()) {
    streamed_.emplace();
    streamed_->lengthObject = *lengthObject;
    startStreamed(number, dataStart);
    return Read::Done;
  }
  StreamWrite write;
  const Parse stream =
      rewriteStream(text, number, entries, keywordEnd, searchedTo_, flate_, greyStreams_, write);
  if (stream != Parse::Whole) return stream == Parse::Cut ? Read::More : Read::Unreadable;
  advance(write.consumed, write.written ? *write.written : text.substr(0, write.consumed), out);
  if (write.lengthConsumed != 0) advance(write.lengthConsumed, write.lengthWritten, out);
  return Read::Done;
}

GreyDocumentFilter::Read GreyDocumentFilter::readXrefPart(std::string& out) {
  const std::string_view text = unread();
  if (xrefLeft_ > 0) {
    if (text.size() < 20) return Read::More;
    const std::string_view entry = text.substr(0, 20);
    if (!isXrefEntry(entry)) {
      inXref_ = false;
      return passLine(0, out);
    }
    std::string written(entry);
    if (entry[17] == 'n') {
      const std::int64_t moved = movedTo(*numberIn(entry.substr(0, 10)));
      std::array<char, 16> digits{};
      std::snprintf(digits.data(), digits.size(), "%010lld", static_cast<long long>(moved));
      if (moved >= 0 && moved <= 9999999999) written.replace(0, 10, digits.data(), 10);
    }
    --xrefLeft_;
    advance(entry.size(), written, out);
    return Read::Done;
  }
  HeldTokens tokens(text, 0);
  const PdfToken first = tokens.next();
  if (first.kind == PdfTokenKind::Cut) return Read::More;
  if (first.kind != PdfTokenKind::Number) {
    inXref_ = false;
    return Read::Done;
  }
  const PdfToken count = tokens.next();
  if (count.kind == PdfTokenKind::Cut) return Read::More;
  std::size_t at = count.end;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at + 1 >= text.size()) return Read::More;
  if (text[at] == '\r') ++at;
  if (text[at] == '\n') ++at;
  const auto entries = numberIn(tokens.text(count));
  if (count.kind != PdfTokenKind::Number || !entries || *entries < 0 || at == count.end) {
    inXref_ = false;
    return passLine(first.begin, out);
  }
  xrefLeft_ = *entries;
  advance(at, text.substr(0, at), out);
  return Read::Done;
}

// A line this filter cannot follow goes out as it came, and so does everything after it but
// the cross-reference table and the offset of it.
GreyDocumentFilter::Read GreyDocumentFilter::passLine(std::size_t from, std::string& out) {
  lost_ = true;
  const std::string_view text = unread();
  const std::size_t eol = text.find_first_of("\r\n", from);
  if (eol == std::string_view::npos) return Read::More;
  advance(eol + 1, text.substr(0, eol + 1), out);
  return Read::Done;
}

void GreyDocumentFilter::advance(std::size_t length, std::string_view written, std::string& out) {
  out.append(written);
  used_ += length;
  searchedTo_ = 0;
  moved(length, written.size());
}

// The input up to here, its last `length` bytes written as `written` bytes.
void GreyDocumentFilter::moved(std::size_t length, std::size_t written) {
  if (written != length) {
    moved_ += static_cast<std::int64_t>(written) - static_cast<std::int64_t>(length);
    moves_.emplace_back(static_cast<std::int64_t>(heldFrom_ + used_), moved_);
  }
}

void GreyDocumentFilter::startStreamed(long number, std::size_t dataStart) {
  streamed_->number = number;
  streamed_->objectStart = heldFrom_ + used_;
  streamed_->head = std::string(unread().substr(0, dataStart));
  used_ += dataStart;
}

// The data read so far goes to zlib but for its last bytes, which may be the start of its end:
// an EOL and `endstream endobj`, then the length object, which must give the data's length.
GreyDocumentFilter::Read GreyDocumentFilter::readStreamed(std::string& out) {
  static constexpr std::size_t kEndMayStart = 11;  // CR LF and "endstream"
  const std::string_view text = unread();
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find("endstream", from);
    if (at == std::string_view::npos) {
      streamData(text.size() - std::min(text.size(), kEndMayStart));
      return Read::More;
    }
    std::size_t objectEnd = 0;
    const Parse found = objectEndAt(text, at, objectEnd);
    if (found == Parse::Broken) {
      from = at + 1;
      continue;
    }
    const std::size_t dataEnd = withoutEol(text, at, 0);
    if (found == Parse::Cut) {
      streamData(dataEnd);
      return Read::More;
    }
    Span value;
    std::size_t lengthEnd = 0;
    const Parse length = lengthObjectAt(text, objectEnd, streamed_->lengthObject, value, lengthEnd);
    if (length == Parse::Cut) {
      streamData(dataEnd);
      return Read::More;
    }
    if (length == Parse::Broken ||
        numberIn(textOf(text, value)) != static_cast<long>(streamed_->dataLength + dataEnd)) {
      fallBack();
      return Read::Done;
    }
    writeStreamed(dataEnd, {objectEnd, lengthEnd}, {value.begin, value.end}, out);
    return Read::Done;
  }
}

// The stream whole and its length confirmed: it goes out deflated, its length object with the
// new length.
void GreyDocumentFilter::writeStreamed(std::size_t dataEnd,
                                       std::pair<std::size_t, std::size_t> ends,
                                       std::pair<std::size_t, std::size_t> value,
                                       std::string& out) {
  streamData(dataEnd);
  StreamedContent& streamed = *streamed_;
  if (!streamed.deflater.end(flate_)) {
    fallBack();
    return;
  }
  const std::string_view text = unread();
  const std::size_t objectEnd = ends.first - dataEnd;
  const std::size_t lengthEnd = ends.second - dataEnd;
  const std::string& data = streamed.deflater.deflated();
  const bool greyOnly = streamed.deflater.greyOnly();
  if (greyOnly) greyStreams_.insert(streamed.number);
  std::string written = edited(streamed.head, {0, streamed.head.size()},
                               contentDictionaryEdits(streamed.head, headEntries(streamed.head),
                                                      false, data.size(), greyOnly));
  written.append(data);
  written.append(text.substr(0, objectEnd));
  out.append(written);
  used_ += objectEnd;
  searchedTo_ = 0;
  moved(streamed.head.size() + streamed.dataLength + objectEnd, written.size());
  const std::string length =
      lengthObjectWritten(text.substr(0, lengthEnd), objectEnd,
                          {value.first - dataEnd, value.second - dataEnd}, data.size());
  streamed_.reset();
  advance(lengthEnd - objectEnd, length, out);
}

void GreyDocumentFilter::streamData(std::size_t length) {
  streamed_->deflater.add(unread().substr(0, length), flate_);
  streamed_->dataLength += length;
  used_ += length;
}

// The stream's object as it came, rebuilt in front of the bytes still held, to be read whole.
void GreyDocumentFilter::fallBack() {
  StreamedContent& streamed = *streamed_;
  std::string rebuilt = streamed.head;
  rebuilt.append(streamed.deflater.original(flate_));
  rebuilt.append(unread());
  held_ = std::move(rebuilt);
  used_ = 0;
  heldFrom_ = streamed.objectStart;
  readWholeAt_ = streamed.objectStart;
  searchedTo_ = 0;
  streamed_.reset();
}

std::int64_t GreyDocumentFilter::movedTo(std::int64_t offset) const {
  const auto after =
      std::upper_bound(moves_.begin(), moves_.end(), offset,
                       [](std::int64_t at, const std::pair<std::int64_t, std::int64_t>& move) {
                         return at < move.first;
                       });
  return after == moves_.begin() ? offset : offset + std::prev(after)->second;
}

}  // namespace leafturn::host
