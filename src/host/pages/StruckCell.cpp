/*
 * Gathers what is struck in one cell and reduces it to a single text. A mark joins the latest
 * strike, while a character either doubles an equal strike or is appended as a new one. The order
 * of the strikes is the state the methods share: letter() picks an index by it, and text() builds
 * on that strike, folding in the accents struck separately.
 */
#include "host/pages/StruckCell.h"

#include <glib.h>

#include <algorithm>

#include "charset/Utf8.h"
#include "host/pages/CharacterColumns.h"

namespace leafturn::host {

namespace {

// The combining mark a spacing accent stands for when it is struck over a letter; none for
// any other character.
char32_t combiningAccent(const std::u32string& characters) {
  // An accent with marks of its own is no longer a bare character, so it counts as a letter here.
  if (characters.size() != 1) return 0;
  switch (characters[0]) {
    case U'\'':
    case U'\u00B4':
      return U'\u0301';
    case U'`':
      return U'\u0300';
    case U'^':
    case U'\u02C6':
      return U'\u0302';
    case U'~':
    case U'\u02DC':
      return U'\u0303';
    case U'"':
    case U'\u00A8':
      return U'\u0308';
    case U',':
    case U'\u00B8':
      return U'\u0327';
    case U'\u00AF':
      return U'\u0304';
    case U'\u02D8':
      return U'\u0306';
    case U'\u02D9':
      return U'\u0307';
    case U'\u02DA':
      return U'\u030A';
    case U'\u02DD':
      return U'\u030B';
    case U'\u02C7':
      return U'\u030C';
    case U'\u02DB':
      return U'\u0328';
    default:
      return 0;
  }
}

bool isUnderscore(const std::u32string& characters) {
  return characters == U"_";
}

}  // namespace

bool StruckCell::isAccent(char32_t character) {
  return combiningAccent(std::u32string(1, character)) != 0;
}

void StruckCell::strike(char32_t character) {
  // A character struck again over itself darkens it. Past a few different strikes in one cell
  // they are no longer compared, so that a cell struck over and over costs no more than a
  // line of them.
  constexpr std::size_t kStrikesCompared = 16;
  if (strikes_.size() <= kStrikesCompared) {
    // Only a bare strike matches: after "e" with U+0301, another "e" becomes a strike of its own.
    const auto same = std::ranges::find_if(strikes_, [character](const Strike& s) {
      return s.characters.size() == 1 && s.characters[0] == character;
    });
    if (same != strikes_.end()) {
      same->doubled = true;
      return;
    }
  }
  strikes_.push_back({.characters = std::u32string(1, character), .doubled = false});
}

void StruckCell::restrike(char32_t character) {
  if (strikes_.empty()) {
    strike(character);
    return;
  }
  strikes_.resize(1);
  strikes_[0].characters.assign(1, character);
  strikes_[0].doubled = false;
}

void StruckCell::add(char32_t code) {
  // A mark in an empty cell becomes a strike itself, since back() needs an element.
  if (characterColumns(code) == 0 && !strikes_.empty()) {
    strikes_.back().characters.push_back(code);
  } else {
    strike(code);
  }
}

// The first loop runs to the end so that the last letter wins: "e", "'", "_" gives 0. Without a
// letter, the last accent is taken: "_", "'" gives 1. An empty cell also gives 0, which is no
// valid index, so callers check for strikes first.
std::size_t StruckCell::letter() const {
  std::size_t chosen = strikes_.size();
  for (std::size_t i = 0; i < strikes_.size(); ++i) {
    if (!isUnderscore(strikes_[i].characters) && combiningAccent(strikes_[i].characters) == 0) {
      chosen = i;
    }
  }
  if (chosen < strikes_.size()) return chosen;
  for (std::size_t i = 0; i < strikes_.size(); ++i) {
    if (!isUnderscore(strikes_[i].characters)) chosen = i;
  }
  return chosen < strikes_.size() ? chosen : 0;
}

std::string StruckCell::text() const {
  std::string out;
  if (strikes_.empty()) return out;
  const std::size_t chosen = letter();
  for (const char32_t c : strikes_[chosen].characters) appendUtf8(c, out);
  // A chosen accent stands alone; going on would append its own combining form to it.
  if (combiningAccent(strikes_[chosen].characters) != 0) return out;
  bool accented = false;
  // Accents struck before the letter count too: "'" then "e" gives "e" and U+0301, composed to
  // U+00E9.
  for (const Strike& s : strikes_) {
    const char32_t accent = combiningAccent(s.characters);
    if (accent != 0) {
      appendUtf8(accent, out);
      accented = true;
    }
  }
  if (!accented) return out;
  gchar* composed = g_utf8_normalize(out.data(), static_cast<gssize>(out.size()), G_NORMALIZE_NFC);
  // Normalizing returns null on invalid UTF-8; the uncomposed text is then kept.
  if (composed != nullptr) out = composed;
  g_free(composed);
  return out;
}

}  // namespace leafturn::host
