#pragma once

#include <cstddef>

#include "host/pages/PdfTextPrinter.h"

namespace leafturn::host {

// Where a sheet's printed lines stand on its page, in points: 80 columns at 12 characters per
// inch and 7 lines per inch, the text block in the middle of the sheet's width (so that the
// blocks of a sheet's two sides coincide) below a half-inch top margin. A sheet whose lines do
// not fit the page's height keeps the block's width as long as it can: its lines come closer and
// its type lower first, and its columns narrow only once its glyphs would be drawn more than
// kFlattest times wider for their height than the face draws them.
struct PageGeometry {
  static constexpr double kMargin = 36.0;
  static constexpr double kColumnWidth = 6.0;
  static constexpr double kLineHeight = 72.0 / 7.0;
  static constexpr int kColumns = 80;
  static constexpr double kFlattest = 2.0;

  // The printed lines that fit a page of `media` at the normal size.
  static std::size_t linesThatFit(MediaSize media);
  // The geometry for a sheet of `lines` printed lines on `media`: the normal size unless the
  // media is too narrow for 80 columns or the lines too many for its height.
  static PageGeometry forSheet(MediaSize media, std::size_t lines);

  // The size the sheet is drawn at, as the columns' width gives it.
  double scale = 1.0;
  double left = kMargin;
  double top = kMargin;
  // The lines' height against their width: below 1 on a crowded sheet, whose height is drawn
  // squeezed towards the top margin.
  double squeeze = 1.0;
};

}  // namespace leafturn::host
