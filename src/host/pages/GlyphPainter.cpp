/*
 * Draws a printed sheet of character cells as text through Cairo, in a fixed-width face sized so
 * that one advance fills one column. create loads the fonts and gives null when the face cannot be
 * used. drawSheet first sorts every cell into queues, then draws them: plain glyphs, glyphs that
 * carry their character, single glyphs from other fonts, and cells that Pango lays out whole.
 * queueLine handles ASCII on lines without marks itself and leaves the rest to queueCell. Glyph
 * lookups are kept from sheet to sheet.
 */
#include "host/pages/GlyphPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>

#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

constexpr char32_t kBasicBelow = 0x10000;
// Differs from kMissing so that a character the face lacks is remembered as such and not looked up
// again.
constexpr unsigned long kNotLookedUp = ~0UL;
constexpr unsigned long kMissing = 0;
// The size Pango first loads the face at, to learn its advance.
constexpr double kProbeSize = 10.0;
// The baseline's depth in its line: the face's descenders stay inside the line below.
constexpr double kBaselineDepth = PageGeometry::kLineHeight * 0.78;

// Fontconfig answers a request for an absent family with a substitute, so the loaded font is asked
// for its own name. That name belongs to the description and must be compared before the
// description is freed.
bool isOfFamily(PangoFont* font, const char* wanted) {
  PangoFontDescription* described = pango_font_describe(font);
  const char* family = pango_font_description_get_family(described);
  const bool same = family != nullptr && std::strcmp(family, wanted) == 0;
  pango_font_description_free(described);
  return same;
}

// The font of `family` at `size`, when fontconfig has that family; null otherwise.
PangoFont* loadFamily(PangoContext* context, const char* family, double size) {
  PangoFontDescription* description = pango_font_description_from_string(family);
  // Absolute sizes are in Pango units, 1024 to one, so 10 is passed as 10240.
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  PangoFont* font = pango_context_load_font(context, description);
  pango_font_description_free(description);
  if (font != nullptr && !isOfFamily(font, family)) {
    g_object_unref(font);
    font = nullptr;
  }
  return font;
}

// The size at which the face's advance is exactly one column.
double sizeForColumn(PangoFont* font) {
  cairo_scaled_font_t* probe = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (probe == nullptr || cairo_scaled_font_status(probe) != CAIRO_STATUS_SUCCESS) return 0;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  // One digit is enough to measure, as the characters of a fixed-width face share their advance.
  if (cairo_scaled_font_text_to_glyphs(probe, 0, 0, "0", 1, &glyphs, &count, nullptr, nullptr,
                                       nullptr) != CAIRO_STATUS_SUCCESS) {
    return 0;
  }
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(probe, glyphs, count, &extents);
  cairo_glyph_free(glyphs);
  // The advance grows in proportion to the size: if it is 6 at size 10 and a column is 7.2 wide,
  // the size is 10 * 7.2 / 6 = 12. A result of 0 tells create that the face is of no use.
  return extents.x_advance > 0 ? kProbeSize * PageGeometry::kColumnWidth / extents.x_advance : 0;
}

// Hinting may round advances to whole pixels; the size worked out from the probe would then no
// longer fit the columns. The caller destroys the options.
cairo_font_options_t* vectorOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

}  // namespace

std::unique_ptr<GlyphPainter> GlyphPainter::create(cairo_t* cairo) {
  PangoContext* context = pango_cairo_create_context(cairo);
  cairo_font_options_t* options = vectorOptions();
  // Set before any font is loaded, because the fonts take their options from the context.
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  PangoFont* font = loadFamily(context, kFamily, kProbeSize);
  const double size = font != nullptr ? sizeForColumn(font) : 0;
  // Covers both a family that is not installed and a font that could not be measured.
  if (size <= 0) {
    if (font != nullptr) g_object_unref(font);
    g_object_unref(context);
    return nullptr;
  }
  PangoFont* outlines = loadFamily(context, kOutlineFamily, size);
  // The painter takes over the references to the context and the fonts; `outlines` may be null.
  // `cairo` is only borrowed and has to outlive the painter.
  return std::unique_ptr<GlyphPainter>(new GlyphPainter(cairo, context, font, outlines, size));
}

// fallbackGlyphs_ is built from layout_ and outlines_, so the class must declare those two before
// it. The font face is owned by the scaled font it comes from, so a reference is taken to keep it.
GlyphPainter::GlyphPainter(cairo_t* cairo, PangoContext* context, PangoFont* font,
                           PangoFont* outlines, double size)
    : cairo_(cairo),
      context_(context),
      font_(font),
      outlines_(outlines),
      face_(cairo_font_face_reference(cairo_scaled_font_get_font_face(
          pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))))),
      options_(vectorOptions()),
      layout_(pango_layout_new(context)),
      size_(size),
      fallbackGlyphs_(layout_, outlines_),
      basicGlyphs_(kBasicBelow, kNotLookedUp) {
  cairo_matrix_t fontMatrix;
  // The size sits in the font matrix and the other matrix is the identity, so glyphs are measured
  // in the sheet's own units, before the page's scale.
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  scaledFont_ = cairo_scaled_font_create(face_, &fontMatrix, &identity, options_);
  // Reads the face through scaledFont_, so it cannot run before that is created.
  findSharedGlyphs();
  PangoFontDescription* description = pango_font_description_from_string(kFamily);
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  pango_layout_set_font_description(layout_, description);
  pango_font_description_free(description);
}

// fallbackGlyphs_ is destroyed after this body has run; it then releases only font references of
// its own and does not touch the layout.
GlyphPainter::~GlyphPainter() {
  g_object_unref(layout_);
  cairo_scaled_font_destroy(scaledFont_);
  cairo_font_options_destroy(options_);
  cairo_font_face_destroy(face_);
  g_object_unref(font_);
  if (outlines_ != nullptr) g_object_unref(outlines_);
  g_object_unref(context_);
}

// The glyphs of the face go out as one string for the whole page, each positioned by its
// column and carrying its character, so the document's text is the sheet's; the characters
// Pango lays out follow one by one.
// The glyphs that the face's character map gives more than one character: Cairo takes the text
// of any other glyph from that map, so only these need their character beside them.
void GlyphPainter::findSharedGlyphs() {
  FT_Face face = cairo_ft_scaled_font_lock_face(scaledFont_);
  // shared_ then stays empty, and isShared counts every glyph as shared, so each one carries its
  // character.
  if (face == nullptr) return;
  std::vector<std::uint8_t> characters(static_cast<std::size_t>(face->num_glyphs), 0);
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
       code = FT_Get_Next_Char(face, code, &glyph)) {
    // Counting stops at 2, which is all the test below needs and keeps the small counter from
    // wrapping. If a space and a no-break space both map to glyph 3, its count is 2 and it is
    // shared.
    if (glyph < characters.size() && characters[glyph] < 2) ++characters[glyph];
  }
  cairo_ft_scaled_font_unlock_face(scaledFont_);
  shared_.assign(characters.size(), false);
  for (std::size_t g = 0; g < characters.size(); ++g) shared_[g] = characters[g] > 1;
}

bool GlyphPainter::isShared(unsigned long glyph) const {
  return glyph >= shared_.size() || shared_[glyph];
}

void GlyphPainter::drawSheet(const PrintedSheet& sheet, const PageGeometry& geometry) {
  // The queues are refilled for each sheet; fallbackGlyphs_ empties its own when it draws.
  plainGlyphs_.clear();
  glyphs_.clear();
  clusters_.clear();
  text_.clear();
  fallbacks_.clear();
  for (std::size_t row = 0; row < sheet.lines.size(); ++row) {
    // Row 2 has its baseline 2.78 line heights below the top of the sheet.
    queueLine(sheet.lines[row],
              static_cast<double>(row) * PageGeometry::kLineHeight + kBaselineDepth);
  }
  cairo_save(cairo_);
  // Moved before scaling, so the margins are not scaled: with left 36 and scale 0.5, a glyph at
  // 100 lands at 36 + 50 = 86.
  cairo_translate(cairo_, geometry.left, geometry.top);
  cairo_scale(cairo_, geometry.scale, geometry.scale);
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  useTheFace();
  if (!plainGlyphs_.empty()) {
    cairo_show_glyphs(cairo_, plainGlyphs_.data(), static_cast<int>(plainGlyphs_.size()));
  }
  if (!glyphs_.empty()) {
    cairo_show_text_glyphs(cairo_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
  }
  // Sets other fonts on the Cairo context, so it has to follow the glyphs drawn with the face.
  fallbackGlyphs_.draw(cairo_);
  for (const Fallback& fallback : fallbacks_) drawFallback(fallback);
  cairo_restore(cairo_);
}

void GlyphPainter::queueLine(const PrintedLine& line, double baseline) {
  const std::u32string& cells = line.cells();
  for (std::size_t column = 0; column < cells.size(); ++column) {
    // Most cells hold a character of ASCII without marks, one byte of text to one glyph.
    const char32_t character = cells[column];
    const unsigned long glyph = character < 0x80 ? glyphOf(character) : kMissing;
    // Here kMissing also stands for a character outside ASCII, which queueCell looks up itself.
    // One mark anywhere sends the whole line that way, since the marks are kept by line and not by
    // cell.
    if (glyph == kMissing || !line.marks().empty()) {
      queueCell(line, static_cast<int>(column), baseline);
      continue;
    }
    const cairo_glyph_t placed{glyph, static_cast<double>(column) * PageGeometry::kColumnWidth,
                               baseline};
    if (!isShared(glyph)) {
      plainGlyphs_.push_back(placed);
      continue;
    }
    glyphs_.push_back(placed);
    text_.push_back(static_cast<char>(character));
    clusters_.push_back({1, 1});
  }
}

void GlyphPainter::useTheFace() {
  cairo_set_font_face(cairo_, face_);
  cairo_set_font_size(cairo_, size_);
  cairo_set_font_options(cairo_, options_);
}

void GlyphPainter::queueCell(const PrintedLine& line, int column, double baseline) {
  const char32_t character = line.cells()[column];
  // A wide character fills its own cell and the next, which holds kWideTail; the tail itself draws
  // nothing.
  const bool wide = static_cast<std::size_t>(column) + 1 < line.cells().size() &&
                    line.cells()[column + 1] == PrintedLine::kWideTail;
  bool marked = false;
  for (const CombiningMark& mark : line.marks()) marked = marked || mark.column == column;
  if (character == PrintedLine::kWideTail) return;
  // A marked character is treated as missing even when the face has it, so that Pango can shape it
  // and its marks as one text.
  const unsigned long glyph = marked ? kMissing : glyphOf(character);
  const double left = column * PageGeometry::kColumnWidth;
  // This queue takes one character at a time, so a marked cell passes it by.
  if (glyph == kMissing && !marked &&
      fallbackGlyphs_.queue(character, left, (wide ? 2 : 1) * PageGeometry::kColumnWidth,
                            baseline)) {
    return;
  }
  if (glyph == kMissing) {
    Fallback fallback{.column = column, .columns = wide ? 2 : 1, .baseline = baseline, .text = {}};
    appendUtf8(character, fallback.text);
    // The marks go after their base character, the order Unicode asks for: "e", then U+0301.
    for (const CombiningMark& mark : line.marks()) {
      if (mark.column == column) appendUtf8(mark.code, fallback.text);
    }
    fallbacks_.push_back(std::move(fallback));
    return;
  }
  const cairo_glyph_t placed{glyph, left, baseline};
  if (!isShared(glyph)) {
    plainGlyphs_.push_back(placed);
    return;
  }
  glyphs_.push_back(placed);
  const std::size_t before = text_.size();
  appendUtf8(character, text_);
  // The cluster's length is in bytes, not characters: U+00E9 counts 2.
  clusters_.push_back({static_cast<int>(text_.size() - before), 1});
}

// Centred in its columns and on the line's baseline, whatever the metrics of the face that has
// it, so the columns after it stay where they are.
void GlyphPainter::drawFallback(const Fallback& fallback) {
  pango_layout_set_text(layout_, fallback.text.data(), static_cast<int>(fallback.text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE;
  const double cells = fallback.columns * PageGeometry::kColumnWidth;
  // With columns 6 wide, a text 10 wide in two columns from column 5 starts at 30 + (12 - 10) / 2
  // = 31.
  const double x = fallback.column * PageGeometry::kColumnWidth + (cells - width) / 2;
  // Cairo is given the layout's top, so the distance from there to its baseline is taken off.
  const double y =
      fallback.baseline - static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
  cairo_move_to(cairo_, x, y);
  pango_cairo_show_layout(cairo_, layout_);
}

unsigned long GlyphPainter::glyphOf(char32_t character) {
  if (character < kBasicBelow) {
    // A reference to the table's slot, so the assignment below fills the table as well.
    unsigned long& glyph = basicGlyphs_[character];
    if (glyph == kNotLookedUp) glyph = lookUpGlyph(character);
    return glyph;
  }
  const auto found = otherGlyphs_.find(character);
  if (found != otherGlyphs_.end()) return found->second;
  return otherGlyphs_[character] = lookUpGlyph(character);
}

// The face's glyph for the character; none (glyph 0, the face's empty box) when it lacks it.
unsigned long GlyphPainter::lookUpGlyph(char32_t character) {
  std::string utf8;
  appendUtf8(character, utf8);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
      scaledFont_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
      nullptr, nullptr);
  // A text that becomes several glyphs counts as missing too, since a cell holds one index.
  const unsigned long glyph =
      status == CAIRO_STATUS_SUCCESS && count == 1 ? glyphs[0].index : kMissing;
  cairo_glyph_free(glyphs);
  return glyph;
}

}  // namespace leafturn::host
