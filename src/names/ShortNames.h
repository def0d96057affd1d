#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace leafturn {

// A host name and the 8.3 name it is presented by.
struct NamedEntry {
  std::string hostName;
  std::string shortName;
};

// The 8.3 names of one directory, fixed for the run. A name that fits 8.3 (case aside) keeps
// it, upper-cased, unless another host name already took it; every other name gets an alias
// BASENA~N.EXT. The first reading numbers the aliases in the order of the sorted host names,
// so a directory that does not change gives the same aliases in every run. Once given, an 8.3
// name stays with its host name for the rest of the run, also when the host name disappears;
// names that appear later get names and numbers not used yet.
class ShortNames {
 public:
  ShortNames() = default;
  // A directory read once.
  explicit ShortNames(std::vector<std::string> hostNames);

  // Takes the names the directory holds now; they become the present entries.
  void update(std::vector<std::string> hostNames);
  // Gives one host name its 8.3 name without reading the directory.
  void fix(const std::string& hostName);

  // The names present at the last update, sorted by host name.
  const std::vector<NamedEntry>& entries() const { return present_; }
  std::optional<std::string> shortNameOf(std::string_view hostName) const;
  // The host name a typed (upper-case) component stands for: a case-insensitive match with a
  // present host name first (the one holding the plain 8.3 name, else the first in sorted
  // order), then the host name an 8.3 name was given to.
  std::optional<std::string> hostNameOf(std::string_view typed) const;

 private:
  void assign(std::vector<std::string> newNames);
  std::string newAlias(std::string_view hostName);

  std::map<std::string, std::string, std::less<>> shortOf_;  // every host name named so far
  std::map<std::string, std::string, std::less<>> hostOf_;   // the other way round
  std::map<std::string, int> lastNumber_;                    // per alias base and extension
  std::vector<NamedEntry> present_;
};

// True when the name is already an 8.3 name, case aside.
bool fitsShortName(std::string_view name);

}  // namespace leafturn
