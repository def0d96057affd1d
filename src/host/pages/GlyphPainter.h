#pragma once

#include <cairo.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/pages/PageGeometry.h"
#include "host/pages/StrikeShapes.h"
#include "host/pages/StruckCell.h"
#include "host/pages/TextCarriage.h"

namespace leafturn::host {

// Draws printed sheets in DejaVu Sans Mono, every character in its own cells. A character the
// face has goes out as the face's glyph at its column; everything else (marks, characters from
// fallback fonts, strikes over strikes, right-to-left runs) is shaped by Pango and fitted into
// its cells; a character no font has is a box of its cells' width. The text layer holds each
// cell's text once.
class GlyphPainter {
 public:
  // The face's family, as fontconfig must find it.
  static constexpr const char* kFamily = "DejaVu Sans Mono";
  // The family of outlines asked for a character the face lacks before fontconfig's fallback
  // (which would take an emoji from a colour font, drawn as a picture without its text).
  static constexpr const char* kOutlineFamily = "DejaVu Sans";

  // Null when the face is not installed or Pango cannot load it.
  static std::unique_ptr<GlyphPainter> create(cairo_t* cairo);
  ~GlyphPainter();
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  // Draws the sheet's lines on the current page; the Cairo context's status tells of a failure.
  void drawSheet(const PrintedSheet& sheet, const PageGeometry& geometry);

 private:
  struct FontRun {
    PangoFont* font = nullptr;
    // The first texts of the font's glyphs (see firstTexts_).
    std::vector<char32_t>* firstTexts = nullptr;
    // The font's space and the blank glyph that stands in for it (see queueRunSpace).
    unsigned space = 0;
    unsigned blank = 0;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
    bool textNeeded = false;
  };

  GlyphPainter(cairo_t* cairo, PangoContext* context, PangoFont* font, double size);
  static cairo_scaled_font_t* exactFont(PangoFont* font, double size);
  void drawLine(const PrintedLine& line, double baseline);
  void drawAsciiLine(const std::string& cells, double baseline);
  void findTurns(const PrintedLine& line);
  void drawPlainLine(const PrintedLine& line, double baseline);
  void drawPlainColumns(const PrintedLine& line, std::size_t first, std::size_t end,
                        double baseline);
  void drawTurnedLine(const PrintedLine& line, double baseline);
  void drawMarkedLine(const PrintedLine& line, double baseline);
  void drawStruckLine(const PrintedLine& line, double baseline);
  void drawStruckRun(int first, int end, double baseline);
  void drawCell(const StruckCell& cell, int column, int columns, double baseline);
  bool drawUnderlined(const std::vector<StruckCell::Strike>& strikes, int column, double baseline);
  void drawStrikes(const StruckCell& cell, int column, int columns, double baseline);
  void queueTextless(unsigned glyph, double x, double baseline);
  bool drawRightToLeft(std::string_view text, int first, int end, double baseline);
  // How a shape's text goes with its glyphs: whole with the first ones, or each cluster's
  // characters with its own glyphs, which a right-to-left run needs to read in logical order.
  enum class TextOf { FirstGlyphs, EachCluster };
  void drawShape(const StrikeShapes::Shape& shape, double left, double width, double baseline,
                 std::string_view text, TextOf textOf = TextOf::FirstGlyphs);
  void queueShapedGlyphs(const StrikeShapes::Shape& shape, double x, double baseline,
                         std::string_view text, TextOf textOf);
  void drawBox(double left, double width, double baseline);
  void drawUnderlines(double baseline);
  unsigned faceGlyph(char32_t character) const;
  void queueFaceCharacter(unsigned glyph, double x, double y, char32_t character);
  void queueFaceText(unsigned glyph, double x, double y, std::string_view text, char32_t character);
  void queueCarrier(double left, double width, double baseline, std::string_view text);
  void queueOwnText(std::string_view text);
  void gatherText();
  void queueGroup(FontRun& run, std::span<const StrikeShapes::Glyph> glyphs, double x,
                  double baseline, std::string_view text);
  void queueRunSpace(FontRun& run, const StrikeShapes::Glyph& space, double x, double baseline,
                     bool afterOthers);
  static unsigned blankOf(PangoFont* font);
  std::vector<char32_t>& firstTextsOf(PangoFont* font);
  FontRun& runOf(PangoFont* font);
  void flush();

  cairo_t* cairo_;
  PangoContext* context_;
  PangoFont* font_;
  hb_font_t* hbFont_;
  cairo_scaled_font_t* scaledFont_;
  StrikeShapes shapes_;
  std::array<unsigned, 128> asciiGlyphs_{};
  unsigned spaceGlyph_ = 0;
  cairo_text_extents_t underscore_{};
  // The columns of the line being drawn that are laid out right to left, and where their text
  // is in the line's text.
  struct Turn {
    int first = 0;
    int end = 0;
    std::size_t textBegin = 0;
    std::size_t textEnd = 0;
  };
  std::vector<Turn> turns_;
  // The line's characters as UTF-8, and each one's column and start in it.
  std::string lineText_;
  std::vector<std::pair<int, std::size_t>> starts_;
  // A marked cell's character and marks.
  std::u32string marked_;
  // The cells of the line being drawn with all that was struck in them.
  std::vector<StruckCell> struck_;
  // The cells of the line being drawn that an underscore was struck in, under their letter.
  std::vector<std::pair<int, int>> underlines_;
  // For the glyphs of each font face, the character each was first given as its text, which
  // the PDF then maps it to: the glyph goes out with its text again only for another one.
  std::unordered_map<hb_face_t*, std::vector<char32_t>> firstTexts_;
  std::vector<char32_t>* faceTexts_;
  // For each font face of the right-to-left runs, its space and its blank glyph.
  std::unordered_map<const hb_face_t*, std::pair<unsigned, unsigned>> spaces_;
  // The face's glyphs of the cells, each with its character or a text of its own, which go out
  // only when one of them needs it.
  std::vector<cairo_glyph_t> glyphs_;
  std::u32string characters_;
  std::string ownText_;
  std::vector<int> ownLengths_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
  std::vector<FontRun> runs_;
  std::vector<FontRun> spareRuns_;
  bool textNeeded_ = false;
  std::size_t queued_ = 0;
};

}  // namespace leafturn::host
