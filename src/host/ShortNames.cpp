/*
 * Gives the names of one directory 8.3 forms and looks them up in both directions. The constructor
 * sorts the names, lets those that already fit claim their upper-case form, then numbers aliases
 * for the rest, with one set of used names keeping all the forms distinct. The lookups scan the
 * finished entries, so the result depends only on the set of names passed in.
 */
#include "host/ShortNames.h"

#include <algorithm>
#include <map>
#include <set>

#include "textio/AsciiCase.h"
#include "textio/QualifiedPath.h"

namespace leafturn::host {

namespace {

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kExtensionBytes = 3;

// A byte an 8.3 name may hold: what a typed name may hold, without wildcards and separators.
bool isShortNameByte(char c) {
  return !isRefusedByte(c) && std::string_view("*?\\/.").find(c) == std::string_view::npos;
}

bool isShortField(std::string_view field, std::size_t maxBytes) {
  return !field.empty() && field.size() <= maxBytes &&
         std::all_of(field.begin(), field.end(), isShortNameByte);
}

// The bytes of an alias field: allowed bytes only, blanks left out, upper case.
std::string aliasField(std::string_view part, std::size_t maxBytes) {
  std::string field;
  for (char c : upperCased(part)) {
    if (field.size() == maxBytes) break;
    if (c != ' ' && isShortNameByte(c)) field += c;
  }
  return field;
}

}  // namespace

bool fitsShortName(std::string_view name) {
  // Splitting at the first dot is enough: a second dot would land in the extension, where
  // isShortNameByte rejects it. A name ending in a dot fails too, because its extension is empty.
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isShortField(name, kNameBytes);
  return isShortField(name.substr(0, dot), kNameBytes) &&
         isShortField(name.substr(dot + 1), kExtensionBytes);
}

ShortNames::ShortNames(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::set<std::string> used;
  for (const std::string& host : hostNames) {
    std::string upper = upperCased(host);
    // The order of the test matters: only a fitting name may claim its form in the set. Of
    // "README" and "readme", the upper-case one sorts first and keeps README; the other is left
    // empty here as the mark for assignAliases.
    bool plain = fitsShortName(host) && used.insert(upper).second;
    entries_.push_back({host, plain ? upper : std::string()});
  }
  assignAliases(used);
}

// Aliases come after every plain name is placed, so an alias never hides a plain name.
void ShortNames::assignAliases(std::set<std::string>& used) {
  std::map<std::string, int> lastNumber;  // per base and extension
  for (NamedEntry& entry : entries_) {
    if (!entry.shortName.empty()) continue;
    std::string_view host = entry.hostName;
    // Leading dots would otherwise be taken for the start of an extension. A name made only of
    // dots becomes empty, and min keeps the npos result within range.
    host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
    std::size_t dot = host.rfind('.');
    // Six bytes leave room for "~1". "Documents" gives DOCUME and so DOCUME~1; without a dot,
    // substr(0, npos) takes the whole name.
    std::string base = aliasField(host.substr(0, dot), kNameBytes - 2);
    std::string extension;
    if (dot != std::string_view::npos) {
      std::string field = aliasField(host.substr(dot + 1), kExtensionBytes);
      if (!field.empty()) extension.append(".").append(field);
    }
    int& n = lastNumber[base + extension];
    std::string alias;
    do {
      std::string tail = std::to_string(++n);
      // The base shrinks as the number grows, so that both stay within eight bytes: number 10
      // leaves five bytes, as in DOCUM~10. Numbers whose alias is already taken are skipped.
      alias = base.substr(0, kNameBytes - 1 - tail.size());
      alias.append("~").append(tail).append(extension);
    } while (!used.insert(alias).second);
    entry.shortName = alias;
  }
}

std::optional<std::string> ShortNames::shortNameOf(std::string_view hostName) const {
  for (const NamedEntry& entry : entries_) {
    if (entry.hostName == hostName) return entry.shortName;
  }
  return std::nullopt;
}

std::optional<std::string> ShortNames::hostNameOf(std::string_view typed) const {
  // Host names are tried in a pass of their own, so a real name wins over another entry's alias.
  // Among names differing only in case, the first in sort order is returned.
  for (const NamedEntry& entry : entries_) {
    if (upperCased(entry.hostName) == typed) return entry.hostName;
  }
  for (const NamedEntry& entry : entries_) {
    if (entry.shortName == typed) return entry.hostName;
  }
  return std::nullopt;
}

}  // namespace leafturn::host
