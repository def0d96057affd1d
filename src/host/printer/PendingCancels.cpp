#include "host/printer/PendingCancels.h"

#include <utility>

namespace leafturn::host {

namespace {

// libcups gives a scheduler that took or sent nothing as these two; any other status is the
// scheduler's answer (done, or a job that is gone already), which settles the job.
bool answered(ipp_status_t status) {
  return status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

}  // namespace

void PendingCancels::add(std::string destination, int job) {
  jobs_.push_back({std::move(destination), job});
}

void PendingCancels::retry(http_t* http) {
  // A scheduler that did not answer one cancel is not asked again now: each ask would wait.
  std::vector<Job> left;
  bool answering = http != nullptr;
  for (Job& job : jobs_) {
    answering = answering && answered(cupsCancelJob2(http, job.destination.c_str(), job.id, 0));
    if (!answering) left.push_back(std::move(job));
  }
  jobs_ = std::move(left);
}

}  // namespace leafturn::host
