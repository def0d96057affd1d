#pragma once

#include <cups/cups.h>

#include <chrono>

namespace leafturn::host {

// What the printer has made of a job whose document the scheduler has taken.
enum class JobFate {
  Printed,  // completed, or no longer known to the scheduler
  Waiting,  // pending or processing: the printer is not done with it
  // Aborted (no filter leads to the printer's formats, the backend or the printer refused the
  // document), cancelled by anyone, stopped, or held by the queue whatever the job asked for.
  Lost,
};

// One look at the job. A scheduler that does not answer leaves it waiting.
JobFate jobFate(http_t* http, int job);

// Looks at the job until it is printed or lost, for at most `wait`; a scheduler that does not
// answer ends the watch.
JobFate watchedFate(http_t* http, int job, std::chrono::milliseconds wait);

}  // namespace leafturn::host
