#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace leafturn::host {

// The glyphs of characters the monospace face lacks, from the fonts Pango's fontconfig fallback
// finds for them: each character is laid out by Pango once, and its glyph and font are kept, so
// a page of ideographs costs no more layouts than it has different characters.
class FallbackGlyphs {
 public:
  // `layout` carries the monospace face's description; it stays the caller's, as does
  // `outlines`, a font asked before Pango's fallback (none when it is null).
  FallbackGlyphs(PangoLayout* layout, PangoFont* outlines);
  ~FallbackGlyphs();
  FallbackGlyphs(const FallbackGlyphs&) = delete;
  FallbackGlyphs& operator=(const FallbackGlyphs&) = delete;

  // Puts the character on the page centred in the cells from `left`, `width` wide, on the
  // baseline; false when Pango gives no single glyph of a font for it.
  bool queue(char32_t character, double left, double width, double baseline);
  // Draws the glyphs queued for the page, a string for each font, and forgets them.
  void draw(cairo_t* cairo);

 private:
  struct Glyph {
    PangoFont* font = nullptr;
    unsigned long index = 0;
    double advance = 0;
  };
  struct FontRun {
    PangoFont* font = nullptr;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
  };

  const Glyph& glyphOf(char32_t character);
  Glyph fromOutlines(const std::string& text);
  Glyph layOut(const std::string& text);
  FontRun& runOf(PangoFont* font);

  PangoLayout* layout_;
  PangoFont* outlines_;
  std::unordered_map<char32_t, Glyph> known_;
  std::vector<FontRun> runs_;
};

}  // namespace leafturn::host
