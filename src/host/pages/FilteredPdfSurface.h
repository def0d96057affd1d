#pragma once

#include <cairo.h>

namespace leafturn::host {

// Whether the Cairo loaded writes its PDF documents as GreyDocumentFilter reads them: before
// 1.17, objects one after another with a cross-reference table, and the glyphs of a font always
// in the colour of their text.
bool cairoPdfSuitsGreyFilter();

// A Cairo PDF surface whose document is to pass through GreyDocumentFilter: its content streams
// left uncompressed where Cairo can be asked to, so that the filter compresses each once rather
// than inflating and compressing it again. Cairo 1.16 has no call for it, only its debugging
// switch CAIRO_DEBUG_PDF, looked at once when a PDF surface is made (it leaves the content
// streams and the ToUnicode maps uncompressed, the fonts not): it is set for that moment alone
// and taken away again unless it was set before. Where the switch does nothing the filter gets
// compressed streams, which it reads as well.
cairo_surface_t* filteredPdfSurface(cairo_write_func_t write, void* closure, double widthPoints,
                                    double heightPoints);

}  // namespace leafturn::host
