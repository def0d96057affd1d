#include "host/pages/GlyphPainter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

// The size Pango first loads the face at, to learn its advance.
constexpr double kProbeSize = 10.0;
// The baseline's depth in its line: the face's descenders stay inside the line below.
constexpr double kBaselineDepth = PageGeometry::kLineHeight * 0.78;
// The glyphs gathered before they go to Cairo, which keeps a copy of every one until the page
// ends: the painter's own share of a crowded page stays small.
constexpr std::size_t kGlyphsAtOnce = 4096;
// How much wider than its cells a shape may come out of Pango (rounding of the size) and
// still be drawn as it is.
constexpr double kWidthTolerance = 0.01;
// A first text that was not a single character: the glyph always goes out with its text.
constexpr char32_t kTextOfMany = 0xFFFFFFFF;
// In place of a glyph's character: its text is its own, or its cluster's, the glyph's before.
constexpr char32_t kOwnText = 0xFFFFFFFE;
constexpr char32_t kSameCluster = 0xFFFFFFFD;
// The first byte of a character in UTF-8 from U+0100 on, past those the PDF may hold in a
// font's Latin subset.
constexpr unsigned char kFirstPastLatinLead = 0xC4;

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
  hb_font_t* hb = pango_font_get_hb_font(font);
  hb_codepoint_t zero = 0;
  if (hb == nullptr || !hb_font_get_nominal_glyph(hb, U'0', &zero)) return 0;
  const double advance = static_cast<double>(hb_font_get_glyph_h_advance(hb, zero)) / PANGO_SCALE;
  return advance > 0 ? kProbeSize * PageGeometry::kColumnWidth / advance : 0;
}

// Hinting may round advances to whole pixels; the size worked out from the probe would then no
// longer fit the columns. The caller destroys the options.
cairo_font_options_t* vectorOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

// Below the Hebrew block no character is written right to left.
bool mayBeRightToLeft(char32_t character) {
  return character >= 0x590 && character != PrintedLine::kWideTail;
}

}  // namespace

std::unique_ptr<GlyphPainter> GlyphPainter::create(cairo_t* cairo) {
  PangoContext* context = pango_cairo_create_context(cairo);
  cairo_font_options_t* options = vectorOptions();
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  PangoFont* probe = loadFamily(context, kFamily, kProbeSize);
  const double size = probe != nullptr ? sizeForColumn(probe) : 0;
  if (probe != nullptr) g_object_unref(probe);
  PangoFont* font = size > 0 ? loadFamily(context, kFamily, size) : nullptr;
  if (font == nullptr) {
    g_object_unref(context);
    return nullptr;
  }
  return std::unique_ptr<GlyphPainter>(new GlyphPainter(cairo, context, font, size));
}

// Pango keeps a font's size in its own units; the face's glyphs go out at the exact size, so
// that a line's glyphs advance by whole columns and the PDF draws them as one string.
cairo_scaled_font_t* GlyphPainter::exactFont(PangoFont* font, double size) {
  cairo_font_face_t* face =
      cairo_scaled_font_get_font_face(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = vectorOptions();
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

GlyphPainter::GlyphPainter(cairo_t* cairo, PangoContext* context, PangoFont* font, double size)
    : cairo_(cairo),
      context_(context),
      font_(font),
      hbFont_(pango_font_get_hb_font(font)),
      scaledFont_(exactFont(font, size)),
      shapes_(context, kFamily, kOutlineFamily, size) {
  for (char32_t c = 0; c < asciiGlyphs_.size(); ++c) {
    hb_codepoint_t glyph = 0;
    asciiGlyphs_[c] = hb_font_get_nominal_glyph(hbFont_, c, &glyph) ? glyph : 0;
  }
  spaceGlyph_ = asciiGlyphs_[U' '];
  const cairo_glyph_t underscore{asciiGlyphs_[U'_'], 0, 0};
  cairo_scaled_font_glyph_extents(scaledFont_, &underscore, 1, &underscore_);
  faceTexts_ = &firstTextsOf(font_);
}

GlyphPainter::~GlyphPainter() {
  for (FontRun& run : runs_) g_object_unref(run.font);
  cairo_scaled_font_destroy(scaledFont_);
  g_object_unref(font_);
  g_object_unref(context_);
}

void GlyphPainter::drawSheet(const PrintedSheet& sheet, const PageGeometry& geometry) {
  cairo_save(cairo_);
  cairo_translate(cairo_, geometry.left, geometry.top);
  cairo_scale(cairo_, geometry.scale, geometry.scale);
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  for (std::size_t row = 0; row < sheet.lines.size(); ++row) {
    drawLine(sheet.lines[row],
             static_cast<double>(row) * PageGeometry::kLineHeight + kBaselineDepth);
    if (queued_ >= kGlyphsAtOnce) flush();
  }
  flush();
  cairo_restore(cairo_);
}

// Most lines are characters of the face, one a cell, left to right.
void GlyphPainter::drawLine(const PrintedLine& line, double baseline) {
  if (line.strokes().empty() && line.isAscii()) {
    drawAsciiLine(line.asciiCells(), baseline);
    return;
  }
  bool mayTurn = false;
  for (std::size_t column = 0; column < line.width(); ++column) {
    mayTurn = mayTurn || mayBeRightToLeft(line.at(column));
  }
  turns_.clear();
  if (mayTurn) findTurns(line);
  if (!line.strokes().empty() && turns_.empty() && line.onlyMarks()) {
    drawMarkedLine(line, baseline);
  } else if (!line.strokes().empty()) {
    drawStruckLine(line, baseline);
  } else if (!turns_.empty()) {
    drawTurnedLine(line, baseline);
  } else {
    drawPlainLine(line, baseline);
  }
}

// The column ranges of a line that the bidirectional algorithm lays out right to left: its
// embedding levels above 0, each run drawn as one within its columns.
void GlyphPainter::findTurns(const PrintedLine& line) {
  lineText_.clear();
  starts_.clear();
  for (std::size_t column = 0; column < line.width(); ++column) {
    if (line.at(column) == PrintedLine::kWideTail) continue;
    starts_.emplace_back(static_cast<int>(column), lineText_.size());
    appendUtf8(line.at(column), lineText_);
  }
  PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
  guint8* levels = pango_log2vis_get_embedding_levels(
      lineText_.data(), static_cast<int>(lineText_.size()), &direction);
  const std::size_t characters = starts_.size();
  for (std::size_t i = 0; i < characters; ++i) {
    if (levels[i] == 0) continue;
    const std::size_t first = i;
    while (i + 1 < characters && levels[i + 1] > 0) ++i;
    const bool last = i + 1 == characters;
    turns_.push_back({.first = starts_[first].first,
                      .end = last ? static_cast<int>(line.width()) : starts_[i + 1].first,
                      .textBegin = starts_[first].second,
                      .textEnd = last ? lineText_.size() : starts_[i + 1].second});
  }
  g_free(levels);
}

void GlyphPainter::drawAsciiLine(const std::string& cells, double baseline) {
  for (std::size_t column = 0; column < cells.size(); ++column) {
    const unsigned glyph = asciiGlyphs_[static_cast<unsigned char>(cells[column])];
    if (glyph == 0) continue;
    queueFaceCharacter(glyph, static_cast<double>(column) * PageGeometry::kColumnWidth, baseline,
                       static_cast<char32_t>(cells[column]));
  }
}

// One character a cell, left to right: the face's glyph where it has one.
void GlyphPainter::drawPlainLine(const PrintedLine& line, double baseline) {
  drawPlainColumns(line, 0, line.width(), baseline);
}

void GlyphPainter::drawPlainColumns(const PrintedLine& line, std::size_t first, std::size_t end,
                                    double baseline) {
  const std::size_t width = line.width();
  for (std::size_t column = first; column < end; ++column) {
    const char32_t character = line.at(column);
    if (character == PrintedLine::kWideTail) continue;
    const bool wide = column + 1 < width && line.at(column + 1) == PrintedLine::kWideTail;
    const unsigned glyph = wide ? 0 : faceGlyph(character);
    if (glyph != 0) {
      queueFaceCharacter(glyph, static_cast<double>(column) * PageGeometry::kColumnWidth, baseline,
                         character);
      continue;
    }
    StruckCell cell;
    cell.strike(character);
    drawCell(cell, static_cast<int>(column), wide ? 2 : 1, baseline);
  }
}

// One character a cell, with runs laid out right to left: a run's text is the line's.
void GlyphPainter::drawTurnedLine(const PrintedLine& line, double baseline) {
  std::size_t column = 0;
  for (const Turn& turn : turns_) {
    drawPlainColumns(line, column, turn.first, baseline);
    const std::string_view text =
        std::string_view(lineText_).substr(turn.textBegin, turn.textEnd - turn.textBegin);
    if (!drawRightToLeft(text, turn.first, turn.end, baseline)) {
      drawPlainColumns(line, turn.first, turn.end, baseline);
    }
    column = turn.end;
  }
  drawPlainColumns(line, column, line.width(), baseline);
}

// One character a cell, some with marks: a marked cell is drawn as a cell of that one strike,
// without the cells of the whole line.
void GlyphPainter::drawMarkedLine(const PrintedLine& line, double baseline) {
  const std::vector<Stroke>& strokes = line.strokes();
  std::size_t column = 0;
  for (auto stroke = strokes.begin(); stroke != strokes.end();) {
    const int marked = stroke->column;
    drawPlainColumns(line, column, marked, baseline);
    column = marked + 1;
    auto end = stroke;
    while (end != strokes.end() && end->column == marked) ++end;
    const bool wide = column < line.width() && line.at(column) == PrintedLine::kWideTail;
    const int columns = wide ? 2 : 1;
    // Past the marks drawn at most, the cell goes as all that was struck in it.
    if (end - stroke > static_cast<std::ptrdiff_t>(StrikeShapes::kDrawnMarks)) {
      StruckCell cell;
      cell.restrike(line.at(marked));
      for (; stroke != end; ++stroke) cell.add(stroke->code);
      drawCell(cell, marked, columns, baseline);
      continue;
    }
    marked_.assign(1, line.at(marked));
    for (; stroke != end; ++stroke) marked_.push_back(stroke->code);
    const StrikeShapes::Shape& shape = shapes_.strike(marked_, false);
    drawShape(shape, marked * PageGeometry::kColumnWidth, columns * PageGeometry::kColumnWidth,
              baseline, shape.text);
  }
  drawPlainColumns(line, column, line.width(), baseline);
}

// Each cell with all that was struck in it; a run laid out right to left is made of its
// cells' letters.
void GlyphPainter::drawStruckLine(const PrintedLine& line, double baseline) {
  const int width = static_cast<int>(line.width());
  line.struckCells(struck_);
  auto turn = turns_.begin();
  for (int column = 0; column < width; ++column) {
    if (turn != turns_.end() && column == turn->first) {
      drawStruckRun(turn->first, turn->end, baseline);
      column = turn->end - 1;
      ++turn;
      continue;
    }
    const bool wide = column + 1 < width && line.at(column + 1) == PrintedLine::kWideTail;
    drawCell(struck_[column], column, wide ? 2 : 1, baseline);
  }
  drawUnderlines(baseline);
}

void GlyphPainter::drawStruckRun(int first, int end, double baseline) {
  std::string letters;
  for (int column = first; column < end; ++column) {
    const StruckCell& cell = struck_[column];
    if (cell.strikes().empty()) continue;
    for (const char32_t c : cell.strikes()[cell.letter()].characters) appendUtf8(c, letters);
  }
  if (drawRightToLeft(letters, first, end, baseline)) return;
  for (int column = first; column < end; ++column) {
    const bool wide = column + 1 < end && struck_[column + 1].strikes().empty();
    drawCell(struck_[column], column, wide ? 2 : 1, baseline);
  }
}

// A cell of one strike is its character's glyph, or its shape with the shape's text.
void GlyphPainter::drawCell(const StruckCell& cell, int column, int columns, double baseline) {
  const auto& strikes = cell.strikes();
  if (strikes.empty()) return;
  const StruckCell::Strike& first = strikes.front();
  if (strikes.size() == 2 && columns == 1 && drawUnderlined(strikes, column, baseline)) return;
  if (strikes.size() > 1 || first.characters.size() > 1 + StrikeShapes::kDrawnMarks) {
    drawStrikes(cell, column, columns, baseline);
    return;
  }
  const double left = column * PageGeometry::kColumnWidth;
  const unsigned glyph = first.characters.size() == 1 && !first.doubled && columns == 1
                             ? faceGlyph(first.characters[0])
                             : 0;
  if (glyph != 0) {
    queueFaceCharacter(glyph, left, baseline, first.characters[0]);
    return;
  }
  const StrikeShapes::Shape& shape = shapes_.strike(first.characters, first.doubled);
  drawShape(shape, left, columns * PageGeometry::kColumnWidth, baseline, shape.text);
}

// The commonest cell of two strikes, a letter of the face and an underscore (a man page's
// underlined word): the letter's glyph with its character and the stroke under it, as the
// strikes in general would draw it, without working out the cell's text.
bool GlyphPainter::drawUnderlined(const std::vector<StruckCell::Strike>& strikes, int column,
                                  double baseline) {
  const bool underscoreFirst = strikes[0].characters == U"_";
  const StruckCell::Strike& underscore = strikes[underscoreFirst ? 0 : 1];
  const StruckCell::Strike& letter = strikes[underscoreFirst ? 1 : 0];
  if (underscore.characters != U"_" || underscore.doubled || letter.doubled ||
      letter.characters.size() != 1 || StruckCell::isAccent(letter.characters[0])) {
    return false;
  }
  const char32_t character = letter.characters[0];
  const unsigned glyph = character < 0x80 ? asciiGlyphs_[character] : 0;
  if (glyph == 0) return false;
  queueFaceCharacter(glyph, column * PageGeometry::kColumnWidth, baseline, character);
  underlines_.emplace_back(column, column + 1);
  return true;
}

// Each strike stands in the cell; the text layer takes the cell's text once, with the strike
// that is its letter.
void GlyphPainter::drawStrikes(const StruckCell& cell, int column, int columns, double baseline) {
  const std::size_t letter = cell.letter();
  const std::string text = StrikeShapes::layerText(cell.text());
  const double left = column * PageGeometry::kColumnWidth;
  for (std::size_t i = 0; i < cell.strikes().size(); ++i) {
    const StruckCell::Strike& strike = cell.strikes()[i];
    const std::string_view own = i == letter ? std::string_view(text) : std::string_view();
    if (own.empty() && strike.characters == U"_" && !strike.doubled) {
      underlines_.emplace_back(column, column + columns);
      continue;
    }
    const unsigned glyph = strike.characters.size() == 1 && !strike.doubled && columns == 1
                               ? faceGlyph(strike.characters[0])
                               : 0;
    if (glyph != 0 && own.empty()) {
      queueTextless(glyph, left, baseline);
    } else if (glyph != 0) {
      std::string single;
      appendUtf8(strike.characters[0], single);
      queueFaceText(glyph, left, baseline, own, own == single ? strike.characters[0] : 0);
    } else {
      drawShape(shapes_.strike(strike.characters, strike.doubled), left,
                columns * PageGeometry::kColumnWidth, baseline, own);
    }
  }
}

// A strike of the face that is not its cell's letter goes after the face's string of letters,
// so that the letters copy as one word, and without any text.
void GlyphPainter::queueTextless(unsigned glyph, double x, double baseline) {
  FontRun& run = runOf(font_);
  run.glyphs.push_back({glyph, x, baseline});
  run.clusters.push_back({0, 1});
  run.textNeeded = true;
  if (glyph < faceTexts_->size() && (*faceTexts_)[glyph] == 0) (*faceTexts_)[glyph] = kTextOfMany;
  ++queued_;
}

// The underscores struck under a line's letters, as the face draws them, one stroke for each
// stretch of cells: an underscore of the face fills its cell from edge to edge.
void GlyphPainter::drawUnderlines(double baseline) {
  std::ranges::sort(underlines_);
  for (std::size_t i = 0; i < underlines_.size();) {
    const int first = underlines_[i].first;
    int end = underlines_[i].second;
    while (++i < underlines_.size() && underlines_[i].first <= end) {
      end = std::max(end, underlines_[i].second);
    }
    cairo_rectangle(cairo_, first * PageGeometry::kColumnWidth + underscore_.x_bearing,
                    baseline + underscore_.y_bearing,
                    (end - first - 1) * PageGeometry::kColumnWidth + underscore_.width,
                    underscore_.height);
  }
  if (!underlines_.empty()) cairo_fill(cairo_);
  underlines_.clear();
}

// False, drawing nothing, when a character of the run is one no font has, which keeps its box
// in its own cell.
bool GlyphPainter::drawRightToLeft(std::string_view text, int first, int end, double baseline) {
  const StrikeShapes::Shape& run = shapes_.rightToLeft(text);
  if (run.lacking) return false;
  drawShape(run, first * PageGeometry::kColumnWidth, (end - first) * PageGeometry::kColumnWidth,
            baseline, text, TextOf::EachCluster);
  return true;
}

// Narrowed to its cells when it is wider, centred in them otherwise (a right-to-left run set
// at their right, where it is read from), on the line's baseline, so the columns after it stay
// where they are.
void GlyphPainter::drawShape(const StrikeShapes::Shape& shape, double left, double width,
                             double baseline, std::string_view text, TextOf textOf) {
  if (shape.missing) drawBox(left, width, baseline);
  if (shape.glyphs.empty()) {
    queueCarrier(left, width, baseline, text);
    return;
  }
  if (shape.width <= width + kWidthTolerance) {
    const double room = width - shape.width;
    queueShapedGlyphs(shape, left + (textOf == TextOf::EachCluster ? room : room / 2), baseline,
                      text, textOf);
    return;
  }
  flush();
  cairo_save(cairo_);
  cairo_translate(cairo_, left, 0);
  cairo_scale(cairo_, width / shape.width, 1);
  queueShapedGlyphs(shape, 0, baseline, text, textOf);
  flush();
  cairo_restore(cairo_);
}

// A string of glyphs for each font, with the text whole with its first glyphs, or each
// cluster's with its own (see StrikeShapes::Shape).
void GlyphPainter::queueShapedGlyphs(const StrikeShapes::Shape& shape, double x, double baseline,
                                     std::string_view text, TextOf textOf) {
  if (textOf == TextOf::EachCluster) {
    // Whether the piece before is of the same font and no Latin character.
    bool afterOthers = false;
    const PangoFont* previousFont = nullptr;
    for (const StrikeShapes::Piece& piece : shape.pieces) {
      PangoFont* font = shape.glyphs[piece.first].font;
      FontRun& run = runOf(font);
      const std::string_view pieceText = shape.textOf(piece);
      const bool space = pieceText == " " && piece.end == piece.first + 1;
      const bool others = font == previousFont && afterOthers;
      afterOthers = !space && !pieceText.empty() &&
                    static_cast<unsigned char>(pieceText[0]) >= kFirstPastLatinLead;
      previousFont = font;
      if (space) {
        queueRunSpace(run, shape.glyphs[piece.first], x, baseline, others);
      } else {
        queueGroup(run, std::span(shape.glyphs).subspan(piece.first, piece.end - piece.first), x,
                   baseline, pieceText);
      }
    }
    return;
  }
  // A letter and its marks that the face composes into one glyph of its own (é for e and an
  // acute) go with the face's glyphs of the line, in the same place: the PDF writes them as one
  // string instead of switching fonts for every cell.
  if (shape.glyphs.size() == 1 && shape.glyphs[0].font == font_ && !text.empty()) {
    const StrikeShapes::Glyph& glyph = shape.glyphs[0];
    const Utf8Character character = decodeUtf8(text);
    queueFaceText(glyph.index, x + glyph.x, baseline + glyph.y, text,
                  character.length == text.size() ? character.code : 0);
    return;
  }
  std::string_view owed = text;
  for (std::size_t i = 0; i < shape.glyphs.size();) {
    std::size_t end = i + 1;
    while (end < shape.glyphs.size() && shape.glyphs[end].font == shape.glyphs[i].font) ++end;
    queueGroup(runOf(shape.glyphs[i].font), std::span(shape.glyphs).subspan(i, end - i), x,
               baseline, owed);
    owed = {};
    i = end;
  }
}

// A glyph that is its cluster's one and stands for one character goes without its text once
// the PDF maps it to that character; any other cluster keeps its text.
void GlyphPainter::queueGroup(FontRun& run, std::span<const StrikeShapes::Glyph> glyphs, double x,
                              double baseline, std::string_view text) {
  std::vector<char32_t>& texts = *run.firstTexts;
  for (const StrikeShapes::Glyph& glyph : glyphs) {
    run.glyphs.push_back({glyph.index, x + glyph.x, baseline + glyph.y});
  }
  run.clusters.push_back({static_cast<int>(text.size()), static_cast<int>(glyphs.size())});
  run.text.append(text);
  queued_ += glyphs.size();
  const unsigned index = glyphs[0].index;
  const Utf8Character character = text.empty() ? Utf8Character{} : decodeUtf8(text);
  if (glyphs.size() == 1 && !text.empty() && character.length == text.size() &&
      index < texts.size()) {
    if (texts[index] == character.code) return;
    if (texts[index] == 0) texts[index] = character.code;
    run.textNeeded = true;
    return;
  }
  run.textNeeded = true;
  for (const StrikeShapes::Glyph& glyph : glyphs) {
    if (glyph.index < texts.size() && texts[glyph.index] == 0) texts[glyph.index] = kTextOfMany;
  }
}

// The PDF keeps a font's glyphs in two subsets, one of the Latin characters it can write a byte
// each (Cairo's, by the glyph's first text) and one of all others: a space after a word of a
// right-to-left run would switch from the letters' subset to the Latin one and back, which costs
// more than the letters. Once the font's own space has gone out, and taken the Latin subset's
// place for a space, a blank glyph of the font as wide as its space stands in for a space after
// other characters than Latin ones, with the text of a space, in their subset.
void GlyphPainter::queueRunSpace(FontRun& run, const StrikeShapes::Glyph& space, double x,
                                 double baseline, bool afterOthers) {
  StrikeShapes::Glyph glyph = space;
  const std::vector<char32_t>& texts = *run.firstTexts;
  if (afterOthers && run.blank != 0 && glyph.index == run.space && run.space < texts.size() &&
      texts[run.space] != 0) {
    glyph.index = run.blank;
  }
  queueGroup(run, std::span(&glyph, 1), x, baseline, " ");
}

// A glyph of the font that draws nothing and advances as far as its space, other than the
// space's own; 0 when the font has none.
unsigned GlyphPainter::blankOf(PangoFont* font) {
  hb_font_t* hb = pango_font_get_hb_font(font);
  hb_codepoint_t space = 0;
  if (!hb_font_get_nominal_glyph(hb, U' ', &space)) return 0;
  const hb_position_t advance = hb_font_get_glyph_h_advance(hb, space);
  for (const char32_t candidate : {U'\u2008', U'\u2007', U'\u00A0', U'\u2009', U'\u2002'}) {
    hb_codepoint_t glyph = 0;
    hb_glyph_extents_t extents{};
    if (hb_font_get_nominal_glyph(hb, candidate, &glyph) && glyph != space &&
        hb_font_get_glyph_h_advance(hb, glyph) == advance &&
        hb_font_get_glyph_extents(hb, glyph, &extents) && extents.width == 0 &&
        extents.height == 0) {
      return glyph;
    }
  }
  return 0;
}

// A character no font has: a plain box of its cells' width, of the face's capitals' height.
void GlyphPainter::drawBox(double left, double width, double baseline) {
  constexpr double kInset = 0.75;
  constexpr double kRise = 7.25;
  constexpr double kHeight = 8.25;
  constexpr double kStroke = 0.5;
  cairo_rectangle(cairo_, left + kInset, baseline - kRise, width - 2 * kInset, kHeight);
  cairo_set_line_width(cairo_, kStroke);
  cairo_stroke(cairo_);
}

unsigned GlyphPainter::faceGlyph(char32_t character) const {
  if (character < asciiGlyphs_.size()) return asciiGlyphs_[character];
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(hbFont_, character, &glyph) ? glyph : 0;
}

// The PDF maps a glyph to the first text it was given with: the face's glyphs go out in the
// order of their cells, and without their text when every one is its glyph's character again.
void GlyphPainter::queueFaceCharacter(unsigned glyph, double x, double y, char32_t character) {
  glyphs_.push_back({glyph, x, y});
  characters_.push_back(character);
  ++queued_;
  if (glyph < (*faceTexts_).size() && (*faceTexts_)[glyph] == character) return;
  textNeeded_ = true;
  if (glyph < (*faceTexts_).size() && (*faceTexts_)[glyph] == 0) (*faceTexts_)[glyph] = character;
}

void GlyphPainter::queueFaceText(unsigned glyph, double x, double y, std::string_view text,
                                 char32_t character) {
  if (character != 0) {
    queueFaceCharacter(glyph, x, y, character);
    return;
  }
  glyphs_.push_back({glyph, x, y});
  queueOwnText(text);
  if (!text.empty() && glyph < (*faceTexts_).size() && (*faceTexts_)[glyph] == 0) {
    (*faceTexts_)[glyph] = kTextOfMany;
  }
}

// The text of a cell that shows no glyph goes with two of the face's spaces across it: the PDF
// gives a cluster of more than one glyph its text as it is, without mapping the space to it.
void GlyphPainter::queueCarrier(double left, double width, double baseline, std::string_view text) {
  if (text.empty()) return;
  glyphs_.push_back({spaceGlyph_, left, baseline});
  queueOwnText(text);
  glyphs_.push_back({spaceGlyph_, left + width - PageGeometry::kColumnWidth, baseline});
  characters_.push_back(kSameCluster);
  ++queued_;
}

void GlyphPainter::queueOwnText(std::string_view text) {
  characters_.push_back(kOwnText);
  ownText_.append(text);
  ownLengths_.push_back(static_cast<int>(text.size()));
  ++queued_;
  textNeeded_ = true;
}

// The clusters of the face's glyphs, made only for a string of them that needs its text.
void GlyphPainter::gatherText() {
  std::size_t own = 0;
  std::size_t ownAt = 0;
  for (const char32_t character : characters_) {
    if (character == kSameCluster) {
      ++clusters_.back().num_glyphs;
    } else if (character == kOwnText) {
      const int length = ownLengths_[own++];
      text_.append(ownText_, ownAt, length);
      ownAt += length;
      clusters_.push_back({length, 1});
    } else {
      const std::size_t before = text_.size();
      appendUtf8(character, text_);
      clusters_.push_back({static_cast<int>(text_.size() - before), 1});
    }
  }
}

std::vector<char32_t>& GlyphPainter::firstTextsOf(PangoFont* font) {
  hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
  std::vector<char32_t>& texts = firstTexts_[face];
  if (texts.empty()) texts.assign(hb_face_get_glyph_count(face), 0);
  return texts;
}

GlyphPainter::FontRun& GlyphPainter::runOf(PangoFont* font) {
  for (FontRun& run : runs_) {
    if (run.font == font) return run;
  }
  // A run's storage is used again, so that a flush of glyphs costs no new allocations.
  FontRun& run = runs_.emplace_back();
  if (!spareRuns_.empty()) {
    run = std::move(spareRuns_.back());
    spareRuns_.pop_back();
  }
  run.font = PANGO_FONT(g_object_ref(font));
  run.firstTexts = &firstTextsOf(font);
  const hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
  auto found = spaces_.find(face);
  if (found == spaces_.end()) {
    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(pango_font_get_hb_font(font), U' ', &space);
    found = spaces_.emplace(face, std::pair<unsigned, unsigned>(space, blankOf(font))).first;
  }
  run.space = found->second.first;
  run.blank = found->second.second;
  return run;
}

// Cairo keeps a copy of what it is given until the page ends: the face's glyphs go without
// their text whenever the PDF maps each to its character already.
void GlyphPainter::flush() {
  cairo_set_scaled_font(cairo_, scaledFont_);
  if (textNeeded_) {
    gatherText();
    cairo_show_text_glyphs(cairo_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
  } else if (!glyphs_.empty()) {
    cairo_show_glyphs(cairo_, glyphs_.data(), static_cast<int>(glyphs_.size()));
  }
  for (FontRun& run : runs_) {
    cairo_set_scaled_font(cairo_, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font)));
    if (run.textNeeded) {
      cairo_show_text_glyphs(cairo_, run.text.data(), static_cast<int>(run.text.size()),
                             run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                             run.clusters.data(), static_cast<int>(run.clusters.size()),
                             cairo_text_cluster_flags_t{});
    } else {
      cairo_show_glyphs(cairo_, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    g_object_unref(run.font);
    run.font = nullptr;
    run.glyphs.clear();
    run.clusters.clear();
    run.text.clear();
    run.textNeeded = false;
    spareRuns_.push_back(std::move(run));
  }
  runs_.clear();
  glyphs_.clear();
  characters_.clear();
  ownText_.clear();
  ownLengths_.clear();
  clusters_.clear();
  text_.clear();
  textNeeded_ = false;
  queued_ = 0;
}

}  // namespace leafturn::host
