#pragma once

#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace leafturn::host {

// What Pango makes of the text the monospace face does not draw by itself: a character with
// its marks, a character the face lacks (from the font fontconfig's fallback finds), a bold
// strike, a right-to-left run. Each strike and each run is shaped once; its glyphs are kept
// while the page painter lives, within a bound.
class StrikeShapes {
 public:
  struct Glyph {
    // One of the shape's fonts.
    PangoFont* font = nullptr;
    unsigned index = 0;
    double x = 0;
    double y = 0;
    // Where the glyph's cluster starts in the shaped text.
    int cluster = 0;
  };
  // Of a right-to-left run: glyphs of one font and one cluster, and where the cluster's text is
  // in the shape's text.
  struct Piece {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
  };
  struct Shape {
    // In visual order, from the shape's left on its baseline.
    std::vector<Glyph> glyphs;
    // The fonts of the glyphs, each held once.
    std::vector<PangoFont*> fonts;
    double width = 0;
    // No font has the first character, or nothing of it shows: a box stands in for it.
    bool missing = false;
    // No font has one of the characters.
    bool lacking = false;
    // The characters as the text layer holds them (see layerText); of a right-to-left run, its
    // clusters' texts one after the other, in the order of its pieces.
    std::string text;
    // Of a right-to-left run: its glyphs in pieces, each with its cluster's text.
    std::vector<Piece> pieces;

    std::string_view textOf(const Piece& piece) const {
      return std::string_view(text).substr(piece.textAt, piece.textLength);
    }
  };
  // The marks of one character drawn at most: a cell with more costs no more to draw, and they
  // would stand far above the line anyway. The text layer still holds them all.
  static constexpr std::size_t kDrawnMarks = 32;

  // Text as the PDF can carry it: Cairo refuses noncharacters, which stand as U+FFFD there; a
  // character with marks is composed where Unicode composes it (NFC), so that the PDF maps the
  // accented letter's glyph to its text.
  static std::string layerText(const std::string& text);

  // The fonts are those of `family` (then of `outlines`, then fontconfig's fallback) at `size`;
  // the context stays the caller's.
  StrikeShapes(PangoContext* context, const char* family, const char* outlines, double size);
  ~StrikeShapes();
  StrikeShapes(const StrikeShapes&) = delete;
  StrikeShapes& operator=(const StrikeShapes&) = delete;

  // A character and its marks, in the regular face or the bold one.
  const Shape& strike(const std::u32string& characters, bool bold);
  // A run of text laid out right to left by the bidirectional algorithm, letters joined; each
  // different run shaped once, kept like the strikes.
  const Shape& rightToLeft(std::string_view text);

 private:
  // The characters below this one have a slot of their own for each weight.
  static constexpr char32_t kSingles = 128;

  const Shape& lookUp(const std::u32string& characters, bool bold);
  Shape shape(const std::string& text, PangoAttrList* attributes, PangoDirection direction);
  void cutIntoPieces(Shape& shape, const std::string& text);
  static void release(Shape& shape);
  void forget();
  void forgetRuns();

  PangoContext* context_;
  PangoAttrList* regular_;
  PangoAttrList* bold_;
  std::unordered_map<std::u32string, Shape> known_;
  std::unordered_map<std::string, Shape> runs_;
  // The key a run is looked up by, and where the clusters of a run start, their room used
  // again.
  std::string runKey_;
  std::vector<bool> clusterStarts_;
  // The known shapes of single characters of ASCII, regular then bold (known_ keeps them).
  std::array<const Shape*, 2 * kSingles> singles_{};
};

}  // namespace leafturn::host
