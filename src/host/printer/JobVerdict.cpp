#include "host/printer/JobVerdict.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace leafturn::host {

namespace {

// Between two looks at the job: a job is seen completed at most this long after it is, and the
// odd pass's wait holds up the even pass; measured quickest end to end among 10 to 50 ms.
constexpr auto kPoll = std::chrono::milliseconds(20);

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

IppPtr jobAttributes(http_t* http, int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-state");
  return IppPtr(cupsDoRequest(http, request, "/"));
}

enum class Reading { Fine, Refused, Unknown };

Reading readingOf(ipp_t* attributes) {
  ipp_attribute_t* state = ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM);
  if (!state) return Reading::Fine;  // a scheduler that does not say leaves the job to itself
  switch (static_cast<ipp_jstate_t>(ippGetInteger(state, 0))) {
    case IPP_JSTATE_COMPLETED:
      return Reading::Fine;
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_STOPPED:
      return Reading::Refused;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
      break;
  }
  return Reading::Unknown;
}

}  // namespace

std::optional<PrinterCondition> jobVerdict(http_t* http, int job, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    IppPtr attributes = jobAttributes(http, job);
    if (!attributes) return std::nullopt;
    const Reading reading = readingOf(attributes.get());
    if (reading == Reading::Refused) return PrinterCondition::WriteFault;
    if (reading == Reading::Fine || std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace leafturn::host
