/*
 * Finds single glyphs in other fonts for characters and draws them grouped by font. queue looks a
 * character up in known_, filled at first sight from the outline font or else from a Pango layout,
 * and adds it to the run of its font; draw shows each run as one string and empties it. The runs
 * only borrow their fonts: the references are held by known_ until the object is destroyed.
 */
#include "host/pages/FallbackGlyphs.h"

#include "charset/Utf8.h"

namespace leafturn::host {

FallbackGlyphs::FallbackGlyphs(PangoLayout* layout, PangoFont* outlines)
    : layout_(layout), outlines_(outlines) {}

FallbackGlyphs::~FallbackGlyphs() {
  // Each known character holds a reference of its own, even where several share a font, so each is
  // released once.
  for (auto& [character, glyph] : known_) {
    if (glyph.font != nullptr) g_object_unref(glyph.font);
  }
}

bool FallbackGlyphs::queue(char32_t character, double left, double width, double baseline) {
  const Glyph& glyph = glyphOf(character);
  if (glyph.font == nullptr) return false;
  FontRun& run = runOf(glyph.font);
  // With cells 12 wide from 60 and an advance of 10, the glyph starts at 61. A glyph wider than
  // its cells sticks out equally on both sides.
  run.glyphs.push_back({glyph.index, left + (width - glyph.advance) / 2, baseline});
  const std::size_t before = run.text.size();
  appendUtf8(character, run.text);
  // Cairo needs the clusters to add up to the whole text and all the glyphs, so the bytes just
  // appended are paired with the one glyph.
  run.clusters.push_back({static_cast<int>(run.text.size() - before), 1});
  return true;
}

void FallbackGlyphs::draw(cairo_t* cairo) {
  for (FontRun& run : runs_) {
    // A font met on an earlier page keeps its run, which may have nothing on this one.
    if (run.glyphs.empty()) continue;
    cairo_set_scaled_font(cairo, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font)));
    cairo_show_text_glyphs(cairo, run.text.data(), static_cast<int>(run.text.size()),
                           run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                           run.clusters.data(), static_cast<int>(run.clusters.size()),
                           cairo_text_cluster_flags_t{});
    run.glyphs.clear();
    run.clusters.clear();
    run.text.clear();
  }
}

const FallbackGlyphs::Glyph& FallbackGlyphs::glyphOf(char32_t character) {
  const auto found = known_.find(character);
  if (found != known_.end()) return found->second;
  std::string text;
  appendUtf8(character, text);
  Glyph glyph = fromOutlines(text);
  // A character without a glyph is kept too, with a null font, so it is not laid out again.
  return known_[character] = glyph.font != nullptr ? glyph : layOut(text);
}

// Pango takes an emoji from a colour font whenever one is installed, which Cairo draws as a
// picture without its text; the outline font is asked first.
FallbackGlyphs::Glyph FallbackGlyphs::fromOutlines(const std::string& text) {
  if (outlines_ == nullptr) return {};
  cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(outlines_));
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status =
      cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr);
  Glyph glyph;
  if (status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0) {
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs, 1, &extents);
    glyph = {.font = PANGO_FONT(g_object_ref(outlines_)),
             .index = glyphs[0].index,
             .advance = extents.x_advance};
  }
  cairo_glyph_free(glyphs);
  return glyph;
}

// The one glyph Pango shapes the text into, with the font it took it from; no font when it
// needs more than one glyph or has none but its box of hex digits.
FallbackGlyphs::Glyph FallbackGlyphs::layOut(const std::string& text) {
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return {};
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  if (run->glyphs->num_glyphs != 1) return {};
  const PangoGlyphInfo& info = run->glyphs->glyphs[0];
  if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || info.glyph == PANGO_GLYPH_EMPTY) return {};
  // The font belongs to the layout's item, which goes with the next text set, hence a reference of
  // its own.
  return {.font = PANGO_FONT(g_object_ref(run->item->analysis.font)),
          .index = info.glyph,
          .advance = static_cast<double>(info.geometry.width) / PANGO_SCALE};
}

FallbackGlyphs::FontRun& FallbackGlyphs::runOf(PangoFont* font) {
  for (FontRun& run : runs_) {
    if (run.font == font) return run;
  }
  // The reference given holds only until another font is added, which may move the runs.
  return runs_.emplace_back(FontRun{.font = font, .glyphs = {}, .clusters = {}, .text = {}});
}

}  // namespace leafturn::host
