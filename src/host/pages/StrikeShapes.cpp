#include "host/pages/StrikeShapes.h"

#include <algorithm>
#include <string>

#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

// The strikes kept shaped before they are all forgotten, so that a document of ever new
// character sequences keeps a steady heap.
constexpr std::size_t kKeptShapes = 4096;
// The same for right-to-left runs, each at most a printed line's: their lines repeat in a
// document (a form's rows, a log's messages, a crowded page's wrapped long lines).
constexpr std::size_t kKeptRuns = 1024;

PangoAttrList* attributesOf(const char* family, const char* outlines, double size,
                            PangoWeight weight) {
  PangoFontDescription* description = pango_font_description_new();
  const std::string families = std::string(family) + "," + outlines;
  pango_font_description_set_family(description, families.c_str());
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  pango_font_description_set_weight(description, weight);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
  pango_font_description_free(description);
  return attributes;
}

bool isNoncharacter(char32_t character) {
  return (character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE;
}

double points(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

}  // namespace

StrikeShapes::StrikeShapes(PangoContext* context, const char* family, const char* outlines,
                           double size)
    : context_(context),
      regular_(attributesOf(family, outlines, size, PANGO_WEIGHT_NORMAL)),
      bold_(attributesOf(family, outlines, size, PANGO_WEIGHT_BOLD)) {}

StrikeShapes::~StrikeShapes() {
  forget();
  forgetRuns();
  pango_attr_list_unref(regular_);
  pango_attr_list_unref(bold_);
}

const StrikeShapes::Shape& StrikeShapes::strike(const std::u32string& characters, bool bold) {
  // A bold letter of ASCII (a man page's heading) is looked up by its code.
  const bool single = characters.size() == 1 && characters[0] < kSingles;
  const std::size_t slot = single ? characters[0] + (bold ? kSingles : 0) : 0;
  if (single && singles_[slot] != nullptr) return *singles_[slot];
  const Shape& shaped = lookUp(characters, bold);
  if (single) singles_[slot] = &shaped;
  return shaped;
}

const StrikeShapes::Shape& StrikeShapes::lookUp(const std::u32string& characters, bool bold) {
  // Most strikes are a letter and a mark or two, their own key.
  if (!bold && characters.size() <= 1 + kDrawnMarks) {
    const auto found = known_.find(characters);
    if (found != known_.end()) return found->second;
  }
  const std::u32string drawn = characters.substr(0, 1 + kDrawnMarks);
  std::u32string key = drawn;
  if (bold) key.push_back(U'\x01');
  const auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  if (known_.size() >= kKeptShapes) forget();
  std::string text;
  for (const char32_t c : drawn) appendUtf8(c, text);
  Shape& shaped = known_[key] = shape(text, bold ? bold_ : regular_, PANGO_DIRECTION_LTR);
  shaped.text = layerText(text);
  return shaped;
}

std::string StrikeShapes::layerText(const std::string& text) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++characters) {
    const Utf8Character character = decodeUtf8(std::string_view(text).substr(at));
    appendUtf8(isNoncharacter(character.code) ? U'\uFFFD' : character.code, out);
    at += character.length;
  }
  if (characters < 2) return out;
  gchar* composed = g_utf8_normalize(out.data(), static_cast<gssize>(out.size()), G_NORMALIZE_NFC);
  if (composed != nullptr) out = composed;
  g_free(composed);
  return out;
}

const StrikeShapes::Shape& StrikeShapes::rightToLeft(std::string_view text) {
  runKey_.assign(text);
  const auto found = runs_.find(runKey_);
  if (found != runs_.end()) return found->second;
  if (runs_.size() >= kKeptRuns) forgetRuns();
  Shape& run = runs_[runKey_] = shape(runKey_, regular_, PANGO_DIRECTION_RTL);
  cutIntoPieces(run, runKey_);
  return run;
}

// A cluster's characters are those up to where the next cluster of the text starts.
void StrikeShapes::cutIntoPieces(Shape& shape, const std::string& text) {
  clusterStarts_.assign(text.size() + 1, false);
  clusterStarts_[text.size()] = true;
  for (const Glyph& glyph : shape.glyphs) clusterStarts_[glyph.cluster] = true;
  const std::size_t glyphs = shape.glyphs.size();
  for (std::size_t first = 0; first < glyphs;) {
    const Glyph& glyph = shape.glyphs[first];
    std::size_t end = first + 1;
    while (end < glyphs && shape.glyphs[end].font == glyph.font &&
           shape.glyphs[end].cluster == glyph.cluster) {
      ++end;
    }
    std::size_t stop = glyph.cluster + 1;
    while (!clusterStarts_[stop]) ++stop;
    const std::string_view characters =
        std::string_view(text).substr(glyph.cluster, stop - glyph.cluster);
    const std::size_t at = shape.text.size();
    const Utf8Character single = decodeUtf8(characters);
    // Most clusters are one character, which the text layer holds as it is.
    if (single.length == characters.size() && !isNoncharacter(single.code)) {
      shape.text.append(characters);
    } else {
      shape.text.append(layerText(std::string(characters)));
    }
    shape.pieces.push_back({.first = static_cast<std::uint32_t>(first),
                            .end = static_cast<std::uint32_t>(end),
                            .textAt = static_cast<std::uint32_t>(at),
                            .textLength = static_cast<std::uint32_t>(shape.text.size() - at)});
    first = end;
  }
}

// Itemized by Pango (a font for each piece, the bidirectional levels), each item shaped by
// HarfBuzz and put in visual order. Glyphs of no font are left out: the first character's, or
// none at all to show, tell that a box is needed.
StrikeShapes::Shape StrikeShapes::shape(const std::string& text, PangoAttrList* attributes,
                                        PangoDirection direction) {
  Shape result;
  GList* items = pango_itemize_with_base_dir(context_, direction, text.data(), 0,
                                             static_cast<int>(text.size()), attributes, nullptr);
  items = pango_reorder_items(items);
  PangoGlyphString* glyphs = pango_glyph_string_new();
  double x = 0;
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = static_cast<PangoItem*>(node->data);
    pango_shape_with_flags(text.data() + item->offset, item->length, text.data(),
                           static_cast<int>(text.size()), &item->analysis, glyphs,
                           PANGO_SHAPE_NONE);
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = glyphs->glyphs[i];
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
        result.missing = result.missing || item->offset + glyphs->log_clusters[i] == 0;
        result.lacking = true;
        continue;
      }
      if (info.glyph != PANGO_GLYPH_EMPTY && item->analysis.font != nullptr) {
        if (std::ranges::find(result.fonts, item->analysis.font) == result.fonts.end()) {
          result.fonts.push_back(PANGO_FONT(g_object_ref(item->analysis.font)));
        }
        result.glyphs.push_back({.font = item->analysis.font,
                                 .index = info.glyph,
                                 .x = x + points(info.geometry.x_offset),
                                 .y = points(info.geometry.y_offset),
                                 .cluster = item->offset + glyphs->log_clusters[i]});
      }
      x += points(info.geometry.width);
    }
  }
  pango_glyph_string_free(glyphs);
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  result.width = x;
  result.missing = result.missing || result.glyphs.empty();
  return result;
}

void StrikeShapes::release(Shape& shape) {
  for (PangoFont* font : shape.fonts) g_object_unref(font);
  shape.fonts.clear();
  shape.glyphs.clear();
}

void StrikeShapes::forget() {
  for (auto& [key, shape] : known_) release(shape);
  known_.clear();
  singles_.fill(nullptr);
}

void StrikeShapes::forgetRuns() {
  for (auto& [text, shape] : runs_) release(shape);
  runs_.clear();
}

}  // namespace leafturn::host
