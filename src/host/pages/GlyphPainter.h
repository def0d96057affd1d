#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/pages/FallbackGlyphs.h"
#include "host/pages/PageGeometry.h"
#include "host/pages/TextCarriage.h"

namespace leafturn::host {

// Draws printed sheets in DejaVu Sans Mono, every character in its own column. The glyphs of
// the monospace face are looked up once per character and drawn a page at a time; a character
// the face lacks comes from the font Pango's fontconfig fallback finds for it, and one with
// combining marks is laid out by Pango where it stands.
class GlyphPainter {
 public:
  // The face's family, as fontconfig must find it.
  static constexpr const char* kFamily = "DejaVu Sans Mono";
  // The family of outlines asked for a character the face lacks before fontconfig's fallback.
  static constexpr const char* kOutlineFamily = "DejaVu Sans";

  // Null when the face is not installed or Pango cannot load it.
  static std::unique_ptr<GlyphPainter> create(cairo_t* cairo);
  ~GlyphPainter();
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  // Draws the sheet's lines on the current page; the Cairo context's status tells of a failure.
  void drawSheet(const PrintedSheet& sheet, const PageGeometry& geometry);

 private:
  struct Fallback {
    int column = 0;
    int columns = 1;
    double baseline = 0;
    std::string text;
  };

  GlyphPainter(cairo_t* cairo, PangoContext* context, PangoFont* font, PangoFont* outlines,
               double size);
  void queueLine(const PrintedLine& line, double baseline);
  void queueCell(const PrintedLine& line, int column, double baseline);
  void drawFallback(const Fallback& fallback);
  void useTheFace();
  void findSharedGlyphs();
  bool isShared(unsigned long glyph) const;
  unsigned long glyphOf(char32_t character);
  unsigned long lookUpGlyph(char32_t character);

  cairo_t* cairo_;
  PangoContext* context_;
  PangoFont* font_;
  PangoFont* outlines_;
  cairo_font_face_t* face_;
  cairo_scaled_font_t* scaledFont_;
  cairo_font_options_t* options_;
  PangoLayout* layout_;
  double size_;
  FallbackGlyphs fallbackGlyphs_;
  std::vector<unsigned long> basicGlyphs_;
  std::unordered_map<char32_t, unsigned long> otherGlyphs_;
  std::vector<bool> shared_;
  // The page's glyphs whose text Cairo finds in the face itself, and those given their text.
  std::vector<cairo_glyph_t> plainGlyphs_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
  std::vector<Fallback> fallbacks_;
};

}  // namespace leafturn::host
