#include "host/printer/JobFate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace leafturn::host {

namespace {

// Between two looks at the job: a job is seen completed at most this long after it is, and the
// odd pass's wait holds up the even pass; measured quickest end to end among 10 to 50 ms. In the
// first moments of the watch, when a queue that takes the job at once may be about done with it,
// the looks come more often.
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kFirstPoll = std::chrono::milliseconds(5);
constexpr auto kFirstLooks = std::chrono::milliseconds(100);
// A job is held while its documents are still coming in; that hold is the sender's own.
constexpr std::string_view kIncoming = "job-incoming";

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
  static const char* const kRequested[] = {"job-state", "job-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kRequested);
  return IppPtr(cupsDoRequest(http, request, "/"));
}

bool stillIncoming(ipp_t* attributes) {
  ipp_attribute_t* reasons = ippFindAttribute(attributes, "job-state-reasons", IPP_TAG_KEYWORD);
  return reasons && ippContainsString(reasons, kIncoming.data());
}

JobFate fateOf(ipp_t* attributes) {
  ipp_attribute_t* state = ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM);
  if (!state) return JobFate::Printed;  // a job the scheduler no longer knows is left to it
  switch (static_cast<ipp_jstate_t>(ippGetInteger(state, 0))) {
    case IPP_JSTATE_COMPLETED:
      return JobFate::Printed;
    case IPP_JSTATE_HELD:
      return stillIncoming(attributes) ? JobFate::Waiting : JobFate::Lost;
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_STOPPED:
      return JobFate::Lost;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_PENDING:
      break;
  }
  return JobFate::Waiting;
}

// Nothing when the scheduler does not answer.
std::optional<JobFate> askFate(http_t* http, int job) {
  IppPtr attributes = jobAttributes(http, job);
  if (!attributes) return std::nullopt;
  return fateOf(attributes.get());
}

}  // namespace

JobFate jobFate(http_t* http, int job) {
  return askFate(http, job).value_or(JobFate::Waiting);
}

JobFate watchedFate(http_t* http, int job, std::chrono::milliseconds wait) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::optional<JobFate> fate = askFate(http, job);
    const auto watched = std::chrono::steady_clock::now() - start;
    if (fate != JobFate::Waiting || watched >= wait) return fate.value_or(JobFate::Waiting);
    std::this_thread::sleep_for(watched < kFirstLooks ? kFirstPoll : kPoll);
  }
}

}  // namespace leafturn::host
