#include "host/pages/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace leafturn::host {

namespace {

double usableWidth(MediaSize media) {
  return media.widthPoints - 2 * PageGeometry::kMargin;
}

double usableHeight(MediaSize media) {
  return media.heightPoints - 2 * PageGeometry::kMargin;
}

}  // namespace

std::size_t PageGeometry::linesThatFit(MediaSize media) {
  // A hair of tolerance, so that a height of whole lines given in rounded points holds them.
  const double lines = std::floor(usableHeight(media) / kLineHeight + 1e-6);
  return lines > 0 ? static_cast<std::size_t>(lines) : 0;
}

// A crowded sheet is scaled so that its lines fill the height exactly; it never grows.
PageGeometry PageGeometry::forSheet(MediaSize media, std::size_t lines) {
  double scale = std::min(1.0, usableWidth(media) / (kColumns * kColumnWidth));
  if (lines > linesThatFit(media)) {
    scale = std::min(scale, usableHeight(media) / (static_cast<double>(lines) * kLineHeight));
  }
  return PageGeometry{.scale = std::max(scale, 1e-6)};
}

}  // namespace leafturn::host
