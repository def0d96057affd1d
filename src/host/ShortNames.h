#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace leafturn::host {

// A host name and the 8.3 name it is presented by.
struct NamedEntry {
  std::string hostName;
  std::string shortName;
};

// The 8.3 presentation of the names of one directory. A name that fits 8.3 (case aside) keeps
// it, upper-cased, unless an earlier host name already took it; every other name gets an alias
// BASENA~N.EXT, N counted per directory in the order of the sorted host names, so that the same
// directory gives the same aliases every time it is read.
class ShortNames {
 public:
  explicit ShortNames(std::vector<std::string> hostNames);

  // Sorted by host name.
  const std::vector<NamedEntry>& entries() const { return entries_; }
  std::optional<std::string> shortNameOf(std::string_view hostName) const;
  // The host name a typed (upper-case) component stands for: a case-insensitive match with a
  // host name first, then an alias.
  std::optional<std::string> hostNameOf(std::string_view typed) const;

 private:
  void assignAliases(std::set<std::string>& used);

  std::vector<NamedEntry> entries_;
};

// True when the name is already an 8.3 name, case aside.
bool fitsShortName(std::string_view name);

}  // namespace leafturn::host
