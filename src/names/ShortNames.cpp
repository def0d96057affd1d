/*
 * Gives host names their 8.3 names and looks them up both ways. An update sorts the names, passes
 * those still unnamed to assign and then rebuilds the present entries; fix names a single host
 * name and leaves those entries alone. The two maps only grow, so an 8.3 name once given stays
 * taken, and lookups can still resolve names that have left the directory.
 */
#include "names/ShortNames.h"

#include <algorithm>

#include "names/AsciiCase.h"
#include "names/NameBytes.h"

namespace leafturn {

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
    // Refused bytes are skipped without counting, so the field fills from later bytes: "my file"
    // gives MYFILE.
    if (c != ' ' && isShortNameByte(c)) field += c;
  }
  return field;
}

}  // namespace

bool fitsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isShortField(name, kNameBytes);
  return isShortField(name.substr(0, dot), kNameBytes) &&
         isShortField(name.substr(dot + 1), kExtensionBytes);
}

ShortNames::ShortNames(std::vector<std::string> hostNames) {
  update(std::move(hostNames));
}

void ShortNames::update(std::vector<std::string> hostNames) {
  // Aliases are numbered in this order, so the numbers don't depend on the order in which the
  // directory was read.
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::string> newNames;
  for (const std::string& host : hostNames) {
    if (!shortOf_.contains(host)) newNames.push_back(host);
  }
  assign(std::move(newNames));
  present_.clear();
  for (std::string& host : hostNames) {
    // The lookup can't fail, because assign has just named every host name that was missing from
    // the map.
    std::string shortName = shortOf_.find(host)->second;
    present_.push_back({std::move(host), std::move(shortName)});
  }
}

void ShortNames::fix(const std::string& hostName) {
  if (!shortOf_.contains(hostName)) assign({hostName});
}

// Plain names are placed before any alias, so an alias never hides a plain name of the same
// reading.
void ShortNames::assign(std::vector<std::string> newNames) {
  std::vector<std::string> aliased;
  for (std::string& host : newNames) {
    std::string upper = upperCased(host);
    // Of new names that differ only in case the first keeps the plain name: README sorts before
    // readme, which then becomes README~1.
    if (fitsShortName(host) && !hostOf_.contains(upper)) {
      // Copied here before the next line moves both strings away.
      hostOf_[upper] = host;
      shortOf_[std::move(host)] = std::move(upper);
    } else {
      aliased.push_back(std::move(host));
    }
  }
  for (std::string& host : aliased) {
    std::string alias = newAlias(host);
    hostOf_[alias] = host;
    shortOf_[std::move(host)] = std::move(alias);
  }
}

std::string ShortNames::newAlias(std::string_view host) {
  // Leading dots start no extension: ".bashrc" becomes BASHRC~1. For a name of dots alone the
  // search gives npos, and min turns that into removing everything.
  host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
  std::size_t dot = host.rfind('.');
  // Two bytes are kept free for "~" and one digit. The split is at the last dot, so
  // "archive.tar.gz" gives ARCHIV and .GZ, the inner dot being dropped.
  std::string base = aliasField(host.substr(0, dot), kNameBytes - 2);
  std::string extension;
  if (dot != std::string_view::npos) {
    std::string field = aliasField(host.substr(dot + 1), kExtensionBytes);
    if (!field.empty()) extension.append(".").append(field);
  }
  // A reference, so the count lives on in the map and a later alias of this base goes on from it.
  int& n = lastNumber_[base + extension];
  std::string alias;
  do {
    std::string tail = std::to_string(++n);
    // A longer number shortens the base: the tenth alias of ARCHIV with .GZ is ARCHI~10.GZ. A cut
    // base can meet an alias of another base, and a plain name may itself contain "~1", hence the
    // loop.
    alias = base.substr(0, kNameBytes - 1 - tail.size());
    alias.append("~").append(tail).append(extension);
  } while (hostOf_.contains(alias));
  return alias;
}

std::optional<std::string> ShortNames::shortNameOf(std::string_view hostName) const {
  auto found = shortOf_.find(hostName);
  if (found == shortOf_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ShortNames::hostNameOf(std::string_view typed) const {
  const NamedEntry* match = nullptr;
  for (const NamedEntry& entry : present_) {
    if (upperCased(entry.hostName) != typed) continue;
    // The holder of the plain name wins over sorted order: if readme was named first and README
    // appeared later, typing README still finds readme.
    if (entry.shortName == typed) return entry.hostName;
    if (!match) match = &entry;
  }
  if (match) return match->hostName;
  // Reached by a typed alias, and by a plain name whose host name is no longer present.
  auto given = hostOf_.find(typed);
  if (given == hostOf_.end()) return std::nullopt;
  return given->second;
}

}  // namespace leafturn
