/*
 * Checks the running Cairo's version, and makes PDF surfaces with an environment variable set
 * around the creating call.
 */
#include "host/pages/FilteredPdfSurface.h"

#include <cairo-pdf.h>

#include <cstdlib>

namespace leafturn::host {

namespace {

constexpr const char* kDebugSwitch = "CAIRO_DEBUG_PDF";

}  // namespace

bool cairoPdfSuitsGreyFilter() {
  // Versions compare as single numbers: 1.16.0 gives 11600, below 11700.
  return cairo_version() < CAIRO_VERSION_ENCODE(1, 17, 0);
}

cairo_surface_t* filteredPdfSurface(cairo_write_func_t write, void* closure, double widthPoints,
                                    double heightPoints) {
  // A switch set even to an empty value counts, and is left as it was.
  const bool setBefore = std::getenv(kDebugSwitch) != nullptr;
  // The environment is the whole process's: no other thread may use it until the switch is
  // removed.
  if (!setBefore) setenv(kDebugSwitch, "1", 0);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(write, closure, widthPoints, heightPoints);
  if (!setBefore) unsetenv(kDebugSwitch);
  return surface;
}

}  // namespace leafturn::host
