/*
 * Tells raw CUPS destinations from others by comparing the make-and-model option with one fixed
 * string. A plain queue is judged from the options its cups_dest_t already carries; a class costs
 * a request for its member names, then a look-up per member until one is not raw. A class whose
 * members cannot be fetched counts as not raw.
 */
#include "host/printer/RawDestination.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace leafturn::host {

namespace {

constexpr std::string_view kRawModel = "Local Raw Printer";

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

const char* optionOf(const cups_dest_t& dest, const char* name) {
  return cupsGetOption(name, dest.num_options, dest.options);
}

bool isRawQueue(const cups_dest_t& dest) {
  // Null when the option is absent, so it is tested before a string_view is built from it.
  const char* model = optionOf(dest, "printer-make-and-model");
  return model && std::string_view(model) == kRawModel;
}

bool isRawMember(http_t* http, const std::string& name) {
  cups_dest_t* member = cupsGetNamedDest(http, name.c_str(), nullptr);
  const bool raw = member && isRawQueue(*member);
  cupsFreeDests(member ? 1 : 0, member);
  return raw;
}

}  // namespace

bool isClass(const cups_dest_t& dest) {
  const char* type = optionOf(dest, "printer-type");
  // The option is a decimal bit mask: "5" has bit 1, the class bit, set; "4" does not.
  return type && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_CLASS) != 0;
}

std::vector<std::string> classMembers(http_t* http, const char* name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/classes/%s", name);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "member-names");
  // cupsDoRequest frees the request itself, so only the response needs an owner.
  std::unique_ptr<ipp_t, IppDelete> response(cupsDoRequest(http, request, "/"));
  std::vector<std::string> members;
  ipp_attribute_t* names =
      response ? ippFindAttribute(response.get(), "member-names", IPP_TAG_NAME) : nullptr;
  // ippGetCount gives 0 for null, so a failed request yields an empty list.
  members.reserve(static_cast<std::size_t>(ippGetCount(names)));
  for (int i = 0; i < ippGetCount(names); ++i) {
    members.emplace_back(ippGetString(names, i, nullptr));
  }
  return members;
}

bool isRawDestination(http_t* http, const cups_dest_t& dest) {
  if (!isClass(dest)) return isRawQueue(dest);
  const std::vector<std::string> members = classMembers(http, dest.name);
  // all_of is true for an empty list, which would make such a class raw.
  if (members.empty()) return false;
  return std::ranges::all_of(
      members, [http](const std::string& member) { return isRawMember(http, member); });
}

}  // namespace leafturn::host
