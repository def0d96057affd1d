#pragma once

#include <cstddef>

#include "host/pages/PdfTextPrinter.h"

namespace leafturn::host {

// Where a sheet's printed lines stand on its page, in points: 80 columns at 12 characters per
// inch and 7 lines per inch inside half-inch margins, drawn smaller as a whole when the lines
// do not fit the page at that size.
struct PageGeometry {
  static constexpr double kMargin = 36.0;
  static constexpr double kColumnWidth = 6.0;
  static constexpr double kLineHeight = 72.0 / 7.0;
  static constexpr int kColumns = 80;

  // The printed lines that fit a page of `media` at the normal size.
  static std::size_t linesThatFit(MediaSize media);
  // The geometry for a sheet of `lines` printed lines on `media`: the normal size unless the
  // media is too narrow for 80 columns or the lines too many for its height.
  static PageGeometry forSheet(MediaSize media, std::size_t lines);

  double scale = 1.0;
  double left = kMargin;
  double top = kMargin;
};

}  // namespace leafturn::host
