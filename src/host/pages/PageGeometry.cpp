#include "host/pages/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace leafturn::host {

namespace {

constexpr double kSmallest = 1e-6;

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

// A crowded sheet's lines fill the height exactly; the sheet never grows, and its lines are never
// drawn taller for their width than the normal size draws them.
PageGeometry PageGeometry::forSheet(MediaSize media, std::size_t lines) {
  const double blockWidth = kColumns * kColumnWidth;
  const double across = std::min(1.0, usableWidth(media) / blockWidth);
  double down = across;
  if (lines > linesThatFit(media)) {
    down = std::min(down, usableHeight(media) / (static_cast<double>(lines) * kLineHeight));
  }
  down = std::max(down, kSmallest);
  const double scale = std::min(across, kFlattest * down);
  return PageGeometry{.scale = scale,
                      .left = (media.widthPoints - blockWidth * scale) / 2,
                      .top = kMargin,
                      .squeeze = down / scale};
}

}  // namespace leafturn::host
