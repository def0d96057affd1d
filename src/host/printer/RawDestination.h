#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

namespace leafturn::host {

// Whether a destination prints the bytes as they are: a raw queue, or a class whose members are
// all raw queues. Any other queue or class (a driver's, a driverless printer's, a class with a
// member of those or with no member at all) lays out pages.
bool isRawDestination(http_t* http, const cups_dest_t& dest);

bool isClass(const cups_dest_t& dest);
// The names of a class's members, as the scheduler lists them.
std::vector<std::string> classMembers(http_t* http, const char* name);

}  // namespace leafturn::host
