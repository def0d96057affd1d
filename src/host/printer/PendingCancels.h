#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

namespace leafturn::host {

// Jobs whose cancel the scheduler did not answer: a job left half sent stays on the scheduler
// ("job-incoming") until it is cancelled, so the cancel is tried again once the scheduler
// answers.
class PendingCancels {
 public:
  void add(std::string destination, int job);
  // Cancels every job kept over `http`; keeps those whose cancel the scheduler did not answer.
  void retry(http_t* http);
  bool empty() const { return jobs_.empty(); }

 private:
  struct Job {
    std::string destination;
    int id = 0;
  };
  std::vector<Job> jobs_;
};

}  // namespace leafturn::host
