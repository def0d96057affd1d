#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "host/pages/PdfLexer.h"

namespace leafturn::host {

// A content stream with its grey colours in DeviceGray.
struct GreyContent {
  // The new content in order, pieces of the content read and of static text: deflated as they
  // are rather than copied into one string first.
  std::vector<std::string_view> pieces;
  bool changed = false;
  // Nothing but grey is painted by the stream itself: no other colour, colour space, image,
  // shading or XObject.
  bool greyOnly = true;
};

// Content read operator by operator for its greys: each `x x x rg` and `x x x RG` whose three
// components are written alike is to become `x g` and `x G`, the same grey, which a printer
// lays down with black alone.
class GreyReader {
 public:
  enum class Found { Grey, End, Unreadable };

  // `whole`: the content ends where the text does; else a token that reaches the text's end
  // may go on past it, and reading stops before it.
  GreyReader(std::string_view text, bool whole) : text_(text), whole_(whole), lexer_(text) {}

  // The next grey; End once no operator is left before the text's end (or, not whole, before a
  // token that reaches it); Unreadable at an inline image or a token cut short in whole content.
  Found next();
  // The last grey found: the span from after its first component to after its operator, and
  // what takes its place.
  std::size_t greyBegin() const { return greyBegin_; }
  std::size_t greyEnd() const { return greyEnd_; }
  std::string_view greyText() const { return greyText_; }
  // After the last operator read: what comes before it is read for good.
  std::size_t readTo() const { return readTo_; }
  bool greyOnly() const { return greyOnly_; }

 private:
  std::string_view text_;
  bool whole_;
  PdfLexer lexer_;
  // The operands since the last operator; the last three of them.
  int operands_ = 0;
  std::array<PdfToken, 3> last_{};
  std::size_t greyBegin_ = 0;
  std::size_t greyEnd_ = 0;
  std::string_view greyText_;
  std::size_t readTo_ = 0;
  bool greyOnly_ = true;
};

// The content with its greys in DeviceGray. No value when the content cannot be read whole (an
// inline image, a token cut short).
std::optional<GreyContent> greyContent(std::string_view content);

}  // namespace leafturn::host
