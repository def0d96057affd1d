/*
 * Looks up a class's members one by one over the caller's connection and stops at the first one
 * fit to print, so later members are not looked up.
 */
#include "host/printer/ClassMember.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "host/printer/RawDestination.h"

namespace leafturn::host {

namespace {

constexpr int kStopped = 5;  // printer-state "stopped"

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// An option that is missing counts in the printer's favour: state "3" with no accepting option
// gives true, state "5" gives false.
bool takesJobsNow(const cups_dest_t& dest) {
  const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
  return !(state && std::atoi(state) == kStopped) &&
         !(accepting && std::string_view(accepting) == "false");
}

}  // namespace

std::string memberForTheRun(http_t* http, const cups_dest_t& dest, bool raw) {
  std::string first;
  for (const std::string& name : classMembers(http, dest.name)) {
    std::unique_ptr<cups_dest_t, DestFree> member(cupsGetNamedDest(http, name.c_str(), nullptr));
    if (!member || isRawDestination(http, *member) != raw) continue;
    if (takesJobsNow(*member)) return name;
    // Returned only if no later member takes jobs: with A stopped and B idle the result is B, with
    // both stopped it is A.
    if (first.empty()) first = name;
  }
  return first;
}

}  // namespace leafturn::host
