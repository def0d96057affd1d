#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// The content with each `x x x rg` and `x x x RG` whose three components are written alike
// turned into `x g` and `x G`: the same grey, which a printer lays down with black alone. No
// value when the content cannot be read whole (an inline image, a token cut short).
std::optional<GreyContent> greyContent(std::string_view content);

}  // namespace leafturn::host
