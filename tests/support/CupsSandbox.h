#pragma once

#include <sys/types.h>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace leafturn::testing {

// A private CUPS scheduler for one test program: a root-run cupsd with its own configuration,
// backends, spool and socket under a temporary folder, and a default raw queue "lpt" whose
// backend appends each job's bytes to a file (and, when asked, a text queue with a driver).
// CUPS_SERVER must point at server() for libcups (useInThisProcess() sets it here; pass
// environment() to a child process).
//
//   if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
//   CupsSandbox cups;
//   cups.useInThisProcess();
//
// Failures to start or to run an administration command throw std::runtime_error. Every wait is
// bounded; the destructor stops the scheduler and removes the folder.
class CupsSandbox {
 public:
  static constexpr const char* kQueue = "lpt";
  // The queue addTextQueue() adds.
  static constexpr const char* kTextQueue = "text";
  // The queue addPagesQueue() adds.
  static constexpr const char* kPagesQueue = "pages";

  // Empty when a sandbox can be started here; else why not (not root, cupsd missing).
  static std::string whyUnavailable();

  CupsSandbox();
  ~CupsSandbox();
  CupsSandbox(const CupsSandbox&) = delete;
  CupsSandbox& operator=(const CupsSandbox&) = delete;

  // The value of CUPS_SERVER: the scheduler's socket.
  const std::string& server() const { return socket_; }
  // "CUPS_SERVER=..." for a child's environment; PRINTER and LPDEST must not be passed on.
  std::vector<std::string> environment() const;
  // Sets CUPS_SERVER and clears PRINTER and LPDEST in this process.
  void useInThisProcess() const;

  // True once no job is pending, held or processing (so every backend has finished).
  bool waitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // True once no job is pending or processing; held ones may stay.
  bool waitUntilSettled(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Every byte the queue has printed so far, jobs in order.
  std::string capturedBytes() const;
  // The bytes of each job the queue printed, in job order (kTextQueue's: its PDF document).
  std::vector<std::string> capturedJobs(const std::string& queue = kQueue) const;
  // The attributes of the newest job: a single string as it is, any other value in its IPP text
  // form.
  std::map<std::string, std::string> lastJobAttributes() const;

  // Adds kTextQueue: a queue with a driver (a PPD, two-sided by default, A4) whose backend
  // captures the PDF documents it is given, unconverted.
  void addTextQueue() const;
  // Adds kPagesQueue: a queue with a driver (A4) whose documents pass through the scheduler's PDF
  // filter (pdftopdf) before they are captured, so that a queue's page ranges, orientation or
  // n-up act on them as on a real printer's.
  void addPagesQueue() const;
  // Adds a raw queue `name` that captures its jobs as kQueue does (capturedJobs(name)).
  void addRawQueue(const std::string& name) const;
  // Sets a queue's option as `lpadmin -p queue -o option` does ("page-ranges-default=1").
  void setQueueOption(const std::string& queue, const std::string& option) const;
  // Prints `file` on `queue` with lp, as a user does.
  void printWithLp(const std::string& queue, const std::string& file) const;
  // Holds job `job` until it is released, as `lp -i job -H indefinite` does.
  void holdJob(int job) const;
  void cancelJob(int job) const;
  void cancelEveryJob() const;
  // The state of job `job` (ipp_jstate_t).
  int jobState(int job) const;
  // How many requests of the IPP operation `operation` ("Get-Job-Attributes") the scheduler has
  // answered so far, as its access log tells.
  int requestsAnswered(const std::string& operation) const;
  // The newest job's id; 0 when there is none.
  int lastJob() const;
  // From now on each job of `queue`'s backend takes `time` before it prints.
  void slowDown(const std::string& queue, std::chrono::milliseconds time) const;
  // kQueue's next job fails once its backend has run for `after`: the queue aborts it; the jobs
  // after it print.
  void failNextJob(std::chrono::milliseconds after) const;
  // Adds a class `name` of the queues `members`, enabled and accepting jobs.
  void addClass(const std::string& name, const std::vector<std::string>& members) const;
  // From now on kQueue's backend reports `reasons` ("media-empty-report") with each job, as a
  // printer's backend does: the scheduler adds them to the queue's printer-state-reasons.
  void reportFromBackend(const std::string& reasons) const;
  // From now on kQueue's backend fails every job: the queue aborts it.
  void failJobs() const;
  // Makes `queue` the scheduler's default destination.
  void makeDefault(const std::string& queue) const;
  // Stops and restarts kQueue, as cupsdisable and cupsenable do (a stopped queue holds jobs).
  void stopQueue() const;
  void startQueue() const;
  // The number of jobs the scheduler knows in any state, finished or not.
  int jobCount() const;

  void rejectJobs() const;
  void acceptJobs() const;
  // Sets the queue's printer-state-reasons, a comma-separated keyword list ("none" clears it).
  void setStateReasons(const std::string& reasons) const;
  // Deletes the queue, leaving the scheduler without any destination.
  void removeQueue() const;
  // Stops the scheduler with SIGSTOP: it keeps its socket but takes and answers nothing, like a
  // hung scheduler, until resume().
  void pause() const;
  void resume() const;

  void stop();

 private:
  void writeConfiguration() const;
  void writeBackend() const;
  void startScheduler();
  bool schedulerAnswers() const;
  void administer(const std::vector<std::string>& arguments) const;
  void run(const std::vector<std::string>& command) const;

  std::string root_;
  std::string socket_;
  std::string output_;
  pid_t scheduler_ = -1;
};

}  // namespace leafturn::testing
