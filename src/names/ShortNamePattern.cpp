/*
 * Matches a name against a wildcard pattern by cutting both into the same two padded fields and
 * comparing byte by byte. Case counts, so both must come in the same case.
 */
#include "names/ShortNamePattern.h"

#include <string>

#include "names/PaddedField.h"

namespace leafturn {

namespace {

struct Fields {
  std::string name;
  std::string extension;
};

Fields split(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {paddedField(name, 8), paddedField("", 3)};
  return {paddedField(name.substr(0, dot), 8), paddedField(name.substr(dot + 1), 3)};
}

bool fieldMatches(const std::string& entry, const std::string& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    // Padding makes lengths count: the pattern "A?" agrees with "AB" but fails on "ABC", whose
    // third byte meets a blank.
    if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
  }
  return true;
}

}  // namespace

bool matchesShortName(std::string_view name, std::string_view pattern) {
  Fields entry = split(name);
  Fields wanted = split(pattern);
  return fieldMatches(entry.name, wanted.name) && fieldMatches(entry.extension, wanted.extension);
}

}  // namespace leafturn
