#pragma once

#include <cups/cups.h>

#include <string>

namespace leafturn::host {

// The member of a class that takes every job of the run, so that the even pass goes to the
// printer that holds the odd one: the first member of the class's kind (raw when the whole class
// is, else one that lays out pages) that is enabled and accepting jobs, else the first of that
// kind. Empty when the class has none.
std::string memberForTheRun(http_t* http, const cups_dest_t& dest, bool raw);

}  // namespace leafturn::host
