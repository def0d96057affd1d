/*
 * Runs a private CUPS scheduler in a folder under /tmp and captures what is printed to it, so
 * tests can print for real without touching the system's queues. The constructor writes the
 * configuration and a shell backend, starts cupsd and creates the default queue. After that, most
 * calls either run a CUPS command line tool or ask the scheduler through libcups. The backend
 * copies each job into files under out/, and tests steer it by placing small marker files beside
 * the output file. Folder and scheduler process are shared by all methods and go away together in
 * stop().
 */
#include "support/CupsSandbox.h"
#include "support/SandboxTools.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace leafturn::testing {

namespace {

namespace fs = std::filesystem;
using namespace sandbox;
using Clock = std::chrono::steady_clock;

// Full paths, because execv does not search PATH.
constexpr const char* kScheduler = "/usr/sbin/cupsd";
constexpr const char* kAdministration = "/usr/sbin/lpadmin";
constexpr const char* kDisable = "/usr/sbin/cupsdisable";
constexpr const char* kEnable = "/usr/sbin/cupsenable";
constexpr const char* kAccept = "/usr/sbin/cupsaccept";
// Must agree with the job file name the backend script builds: job 12 sent to printer.out is kept
// as printer.out.job-000012.
constexpr const char* kJobPrefix = ".out.job-";

// A driver queue whose PDF documents reach the backend unconverted, so that the pages the
// program sends can be read back; its job attributes show the options the job was given.
constexpr const char* kTextPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LTPDF.PPD"
*Manufacturer: "Test"
*Product: "(PDF Capture)"
*ModelName: "Test PDF Capture"
*ShortNickName: "Test PDF Capture"
*NickName: "Test PDF Capture"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: DuplexNoTumble
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*CloseUI: *Duplex
)ppd";

// A driver queue whose PDF documents reach the backend through pdftopdf, which applies the
// job's page ranges, orientation and n-up, as it does for a printer's driver.
std::string pagesPpd() {
  // The text PPD with one line exchanged. The search string must match a line of kTextPpd exactly:
  // if that line changes there, it has to change here too, or replace throws std::out_of_range.
  std::string ppd = kTextPpd;
  const std::string unconverted = "*cupsFilter: \"application/pdf 0 -\"";
  ppd.replace(ppd.find(unconverted), unconverted.size(),
              "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"");
  return ppd;
}

// Seconds as the backend's sleep takes them: 1500 ms becomes "1.500000".
std::string secondsOf(std::chrono::milliseconds time) {
  return std::to_string(static_cast<double>(time.count()) / 1000.0);
}

// The backend is named after its URI scheme, "capture:<file>". Owned by root with mode 0700,
// cupsd runs it as root.
constexpr const char* kBackend = R"sh(#!/bin/sh
# Appends each raw job unchanged to the file named by the device URI; keeps a copy per job.
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Capture raw jobs"'
  exit 0
fi
out=${DEVICE_URI#capture:}
job=$out.job-$(printf '%06d' "$1")
# What the test asked the printer to report, and whether to fail the job.
if [ -e "$out.reasons" ]; then
  echo "STATE: +$(cat -- "$out.reasons")" >&2
fi
if [ -e "$out.fail" ]; then
  exit 1
fi
if [ -e "$out.slow" ]; then
  sleep "$(cat -- "$out.slow")"
fi
if [ -e "$out.fail-next" ]; then
  after=$(cat -- "$out.fail-next")
  rm -f -- "$out.fail-next"
  sleep "$after"
  exit 1
fi
if [ -n "$6" ]; then
  cat -- "$6" > "$job" || exit 1
else
  cat > "$job" || exit 1
fi
cat -- "$job" >> "$out"
)sh";

// libcups in this process talks to the scheduler at `socket` and knows no chosen destination.
void useScheduler(const std::string& socket) {
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
}

// In a forked child: the sandbox's scheduler for libcups, output to `log`, never the terminal.
[[noreturn]] void execInChild(const std::string& socket, const std::string& log,
                              const std::vector<std::string>& arguments) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Set after the fork, so the test process keeps its own CUPS_SERVER, PRINTER and LPDEST.
  useScheduler(socket);
  int in = ::open("/dev/null", O_RDONLY);
  // Appending keeps the output of earlier commands that share the same log.
  int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  // The pointers lead into the strings of `arguments`, which live until execv replaces the
  // process; the closing null marks the end of the list for execv.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Starts a program and returns at once; the caller has to wait for the pid. A program that cannot
// be executed shows only as exit status 127. The child receives SIGTERM when the thread that
// forked it ends, so a scheduler does not outlive the thread that built its sandbox.
pid_t spawn(const std::string& socket, const std::string& log,
            const std::vector<std::string>& arguments) {
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("CupsSandbox: fork failed");
  if (pid == 0) execInChild(socket, log, arguments);
  return pid;
}

// A host name starting with "/" makes libcups connect to that domain socket. The attempt is given
// 5000 ms; the result is null when no connection is made, which callers must test.
HttpPtr connectTo(const std::string& socket) {
  return HttpPtr(httpConnect2(socket.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                              1, 5000, nullptr));
}

// Asks the scheduler on `socket` for its active jobs until `done` holds for them (the count is
// the one cupsGetJobs2 returns) or the timeout passes; false when it never held.
bool waitForActiveJobs(const std::string& socket, std::chrono::milliseconds timeout,
                       const std::function<bool(const cups_job_t*, int)>& done) {
  // One connection serves all the polls.
  HttpPtr http = connectTo(socket);
  if (!http) return false;
  auto deadline = Clock::now() + timeout;
  // The time is checked before each question, so a timeout of zero returns false without asking.
  while (Clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    int active = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    // `done` reads the job array, so its answer is taken before the array is freed.
    const bool held = done(jobs, active);
    cupsFreeJobs(active, jobs);
    if (held) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

}  // namespace

// An empty string means the sandbox can be built; otherwise the text says what is lacking. Ask
// before constructing, since the constructor does not check this itself.
std::string CupsSandbox::whyUnavailable() {
  if (::geteuid() != 0) {
    return "the CUPS tests start a private root-run cupsd: run them as root (CI does)";
  }
  if (::access(kScheduler, X_OK) != 0 || ::access(kAdministration, X_OK) != 0) {
    return "cupsd or lpadmin is missing: install cups-daemon and cups-client (make test does)";
  }
  return {};
}

// The order matters: cupsd reads its configuration at start, and queues can be added only once it
// answers. The output file is created empty so that capturedBytes() has something to read before
// the first job.
CupsSandbox::CupsSandbox() {
  // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
  // X's.
  char folder[] = "/tmp/leafturn-cups.XXXXXX";
  if (!::mkdtemp(folder)) throw std::runtime_error("CupsSandbox: mkdtemp failed");
  root_ = folder;
  socket_ = root_ + "/cups.sock";
  output_ = root_ + "/out/printer.out";
  // mkdtemp makes the folder with mode 0700; it is opened to 0755 so that processes running as lp
  // can enter it.
  try {
    ::chmod(root_.c_str(), 0755);
    writeConfiguration();
    writeBackend();
    writeFile(output_, "");
    startScheduler();
    // With abort-job, a job whose backend fails is ended and the queue goes on, instead of the
    // queue stopping or the job being tried again. The backend strips "capture:" from the device
    // URI to get the file it writes.
    administer(
        {"-p", kQueue, "-E", "-v", "capture:" + output_, "-o", "printer-error-policy=abort-job"});
    administer({"-d", kQueue});
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the scheduler and
    // folder are cleared away here.
    stop();
    throw;
  }
}

CupsSandbox::~CupsSandbox() {
  stop();
}

// For programs the test starts; useInThisProcess() does the same for libcups calls made by the
// test itself.
std::vector<std::string> CupsSandbox::environment() const {
  return {"CUPS_SERVER=" + socket_};
}

// Changes the environment of the whole process, and nothing here puts it back.
void CupsSandbox::useInThisProcess() const {
  useScheduler(socket_);
}

// Held jobs count as active, so with one in a queue this runs to the timeout; waitUntilSettled()
// is the call for that case.
bool CupsSandbox::waitUntilIdle(std::chrono::milliseconds timeout) const {
  return waitForActiveJobs(socket_, timeout,
                           [](const cups_job_t*, int active) { return active == 0; });
}

// The jobs of the default queue joined in the order the backend finished copying them; other
// queues write to files of their own.
std::string CupsSandbox::capturedBytes() const {
  return readFile(output_);
}

// One string per job, oldest first. The default queue's files are called "printer" whatever the
// queue's name is; the others carry the queue's name.
std::vector<std::string> CupsSandbox::capturedJobs(const std::string& queue) const {
  const std::string prefix = (queue == kQueue ? "printer" : queue) + kJobPrefix;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(output_).parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
  }
  // Job numbers are padded to six digits, so sorting by name is sorting by number: 000009 comes
  // before 000010.
  std::sort(files.begin(), files.end());
  std::vector<std::string> jobs;
  for (const fs::path& file : files) jobs.push_back(readFile(file));
  return jobs;
}

// Counts the jobs of all users and queues, finished ones included. It sends one Get-Jobs request,
// which requestsAnswered() relies on.
int CupsSandbox::jobCount() const {
  HttpPtr http = connectTo(socket_);
  if (!http) throw std::runtime_error("CupsSandbox: the scheduler does not answer");
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

// The scheduler must be running. Jobs are captured in out/ under the queue's name, in a file that
// the backend creates with the first job.
void CupsSandbox::addTextQueue() const {
  const std::string ppd = root_ + "/text.ppd";
  writeFile(ppd, kTextPpd);
  administer({"-p", kTextQueue, "-E", "-v", "capture:" + root_ + "/out/" + kTextQueue + ".out",
              "-P", ppd, "-o", "printer-error-policy=abort-job"});
}

void CupsSandbox::addPagesQueue() const {
  const std::string ppd = root_ + "/pages.ppd";
  writeFile(ppd, pagesPpd());
  administer({"-p", kPagesQueue, "-E", "-v", "capture:" + root_ + "/out/" + kPagesQueue + ".out",
              "-P", ppd, "-o", "printer-error-policy=abort-job"});
}

// No PPD is given, so documents are not converted on their way to the backend.
void CupsSandbox::addRawQueue(const std::string& name) const {
  administer({"-p", name, "-E", "-v", "capture:" + root_ + "/out/" + name + ".out", "-o",
              "printer-error-policy=abort-job"});
}

void CupsSandbox::setQueueOption(const std::string& queue, const std::string& option) const {
  administer({"-p", queue, "-o", option});
}

// lp returns once the job is queued, not when it is printed; wait for the queue before reading
// captured output.
void CupsSandbox::printWithLp(const std::string& queue, const std::string& file) const {
  run({"/usr/bin/lp", "-d", queue, file});
}

// The job stays active but is not processed until it is released or cancelled.
void CupsSandbox::holdJob(int job) const {
  run({"/usr/bin/lp", "-i", std::to_string(job), "-H", "indefinite"});
}

void CupsSandbox::cancelJob(int job) const {
  run({"/usr/bin/cancel", std::to_string(job)});
}

void CupsSandbox::cancelEveryJob() const {
  run({"/usr/bin/cancel", "-a"});
}

// Gives the IPP job state, or 0 for a job the scheduler does not list; the IPP states start at 3,
// so 0 cannot be mistaken for one.
int CupsSandbox::jobState(int job) const {
  HttpPtr http = connectTo(socket_);
  if (!http) throw std::runtime_error("CupsSandbox: the scheduler does not answer");
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int state = 0;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == job) state = jobs[i].state;
  }
  cupsFreeJobs(count, jobs);
  return state;
}

// The scheduler logs a request just after it has answered it: a request of the sandbox's own,
// once logged, shows that every request answered before it is logged too.
int CupsSandbox::requestsAnswered(const std::string& operation) const {
  // The spaces around the name keep a shorter operation from matching a longer one: "Get-Job" is
  // not found in "Get-Job-Attributes".
  const auto logged = [this](const std::string& name) {
    std::istringstream log(readFile(root_ + "/log/access_log"));
    int count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find(" " + name + " ") != std::string::npos) ++count;
    }
    return count;
  };
  // Counted before the sandbox's own request, so that a higher count shows its line has arrived.
  // Asking for "Get-Jobs" itself counts the sandbox's own requests as well.
  const int marks = logged("Get-Jobs");
  jobCount();
  const auto deadline = Clock::now() + kCommandTimeout;
  while (logged("Get-Jobs") == marks && Clock::now() < deadline) std::this_thread::sleep_for(kPoll);
  // Reached after the deadline too, in which case the count is what the log holds by then.
  return logged(operation);
}

// The highest job number, whatever order the list comes in; 0 when there are no jobs.
int CupsSandbox::lastJob() const {
  HttpPtr http = connectTo(socket_);
  if (!http) throw std::runtime_error("CupsSandbox: the scheduler does not answer");
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int last = 0;
  for (int i = 0; i < count; ++i) last = std::max(last, jobs[i].id);
  cupsFreeJobs(count, jobs);
  return last;
}

// The marker file stays, so every later job of the queue sleeps this long before its document is
// copied, and is seen as processing meanwhile.
void CupsSandbox::slowDown(const std::string& queue, std::chrono::milliseconds time) const {
  const std::string out = queue == kQueue ? output_ : root_ + "/out/" + queue + ".out";
  writeFile(out + ".slow", secondsOf(time));
}

// The backend removes the marker before it sleeps, so just one job of the default queue fails, and
// nothing of it is captured.
void CupsSandbox::failNextJob(std::chrono::milliseconds after) const {
  writeFile(output_ + ".fail-next", secondsOf(after));
}

// Settled means that only held jobs are left; with no active jobs at all the condition holds as
// well.
bool CupsSandbox::waitUntilSettled(std::chrono::milliseconds timeout) const {
  return waitForActiveJobs(socket_, timeout, [](const cups_job_t* jobs, int active) {
    return std::all_of(jobs, jobs + std::max(active, 0),
                       [](const cups_job_t& job) { return job.state == IPP_JSTATE_HELD; });
  });
}

// The class comes into being with its first member, so `members` must not be empty, and it can be
// enabled and opened for jobs only afterwards.
void CupsSandbox::addClass(const std::string& name, const std::vector<std::string>& members) const {
  for (const std::string& member : members) administer({"-p", member, "-c", name});
  run({kEnable, name});
  run({kAccept, name});
}

// The backend puts "STATE: +" in front of the text, which adds the reasons to the printer's state:
// "media-empty" is reported as "STATE: +media-empty". It does so for each later job of the default
// queue.
void CupsSandbox::reportFromBackend(const std::string& reasons) const {
  writeFile(output_ + ".reasons", reasons);
}

// Only the file's existence counts. The backend exits before copying anything, so failed jobs
// leave no captured output, and the marker stays as long as the sandbox.
void CupsSandbox::failJobs() const {
  writeFile(output_ + ".fail", "");
}

void CupsSandbox::makeDefault(const std::string& queue) const {
  administer({"-d", queue});
}

// A stopped queue still takes jobs and keeps them waiting until startQueue(); rejectJobs() makes
// it turn new ones away.
void CupsSandbox::stopQueue() const {
  run({kDisable, kQueue});
}

void CupsSandbox::startQueue() const {
  run({kEnable, kQueue});
}

std::map<std::string, std::string> CupsSandbox::lastJobAttributes() const {
  const int last = lastJob();
  HttpPtr http = connectTo(socket_);
  if (!http) throw std::runtime_error("CupsSandbox: the scheduler does not answer");
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               ("ipp://localhost/jobs/" + std::to_string(last)).c_str());
  // The job's owner sees its name.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request; the response is ours to delete.
  ipp_t* response = cupsDoRequest(http.get(), request, "/");
  std::map<std::string, std::string> attributes;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    // Attributes without a name only separate groups.
    if (!ippGetName(a)) continue;
    // A single string is taken whole, however long. Numbers, lists and other values are written
    // out as text into the buffer, which cuts them at 1023 characters.
    const char* text = ippGetCount(a) == 1 ? ippGetString(a, 0, nullptr) : nullptr;
    char value[1024];
    if (!text) ippAttributeString(a, value, sizeof value);
    attributes[ippGetName(a)] = text ? text : value;
  }
  ippDelete(response);
  return attributes;
}

void CupsSandbox::rejectJobs() const {
  administer({"-p", kQueue, "-o", "printer-is-accepting-jobs=false"});
}

void CupsSandbox::acceptJobs() const {
  administer({"-p", kQueue, "-o", "printer-is-accepting-jobs=true"});
}

void CupsSandbox::setStateReasons(const std::string& reasons) const {
  administer({"-p", kQueue, "-o", "printer-state-reasons=" + reasons});
}

void CupsSandbox::removeQueue() const {
  administer({"-x", kQueue});
}

// The process is frozen but its socket stays open, so clients can still connect and then get no
// answer. The check on the pid matters: after stop() it is -1, and kill with -1 would signal every
// process it may reach.
void CupsSandbox::pause() const {
  if (scheduler_ > 0) ::kill(scheduler_, SIGSTOP);
}

void CupsSandbox::resume() const {
  if (scheduler_ > 0) ::kill(scheduler_, SIGCONT);
}

// Can be called twice: the pid and the folder name are reset once dealt with. The scheduler goes
// first, because it still writes to its folder while running.
void CupsSandbox::stop() {
  if (scheduler_ > 0) {
    resume();  // a paused scheduler would not act on SIGTERM
    ::kill(scheduler_, SIGTERM);
    if (waitForChild(scheduler_, kStopTimeout) < 0) ::waitpid(scheduler_, nullptr, WNOHANG);
    scheduler_ = -1;
  }
  if (!root_.empty()) {
    // Errors are swallowed because this also runs in the destructor and while another exception is
    // being handled.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    root_.clear();
  }
}

void CupsSandbox::writeConfiguration() const {
  for (const char* folder :
       {"etc", "serverbin/backend", "spool/tmp", "cache", "state", "log", "out", "ssl"}) {
    fs::create_directories(root_ + "/" + folder);
  }
  // Only the backends are private; cupsd's helper programs are the system's.
  for (const char* helper : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"}) {
    fs::create_symlink(std::string("/usr/lib/cups/") + helper, root_ + "/serverbin/" + helper);
  }
  // Every path lies below root_, which keeps the system's own scheduler untouched and lets stop()
  // remove everything with one folder.
  std::ostringstream files;
  files << "ServerRoot " << root_ << "/etc\nServerBin " << root_ << "/serverbin\nRequestRoot "
        << root_ << "/spool\nTempDir " << root_ << "/spool/tmp\nCacheDir " << root_
        << "/cache\nStateDir " << root_ << "/state\nServerKeychain " << root_ << "/ssl\nPrintcap "
        << root_ << "/printcap\nErrorLog " << root_ << "/log/error_log\nAccessLog " << root_
        << "/log/access_log\nPageLog " << root_
        << "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n";
  writeFile(root_ + "/etc/cups-files.conf", files.str());
  // The domain socket is the only address listened on, so no network port is taken. AccessLogLevel
  // all and MaxLogSize 0 serve requestsAnswered(): each request gets a line, and the log is never
  // rotated, which would make the counts fall.
  writeFile(root_ + "/etc/cupsd.conf",
            "Listen " + socket_ +
                "\nLogLevel info\nAccessLogLevel all\nBrowsing No\nDefaultShared No\n"
                "WebInterface No\nMaxLogSize 0\n<Location />\n"
                "  Order allow,deny\n  Allow localhost\n</Location>\n");
}

void CupsSandbox::writeBackend() const {
  std::string backend = root_ + "/serverbin/backend/capture";
  writeFile(backend, kBackend);
  // cupsd runs a backend as root only if group and others have no rights to it; as lp it could not
  // write into the out folder, which belongs to root.
  if (::chown(backend.c_str(), 0, 0) != 0 || ::chmod(backend.c_str(), 0700) != 0) {
    throw std::runtime_error("CupsSandbox: cannot make the backend root's");
  }
}

void CupsSandbox::startScheduler() {
  std::string log = root_ + "/log/cupsd.stdout";
  scheduler_ = spawn(
      socket_, log,
      {kScheduler, "-f", "-c", root_ + "/etc/cupsd.conf", "-s", root_ + "/etc/cups-files.conf"});
  auto deadline = Clock::now() + kStartTimeout;
  while (!schedulerAnswers()) {
    // Notices a scheduler that ended early, for instance over its configuration, without waiting
    // for the timeout. The child is now reaped and its pid may be reused, so it is forgotten
    // before stop() could signal it.
    if (::waitpid(scheduler_, nullptr, WNOHANG) == scheduler_) {
      scheduler_ = -1;
      throw std::runtime_error("CupsSandbox: cupsd died: " + readFile(log) +
                               readFile(root_ + "/log/error_log"));
    }
    // The pid is kept here, so the constructor's stop() ends the silent scheduler.
    if (Clock::now() > deadline) throw std::runtime_error("CupsSandbox: cupsd does not answer");
    std::this_thread::sleep_for(kPoll);
  }
}

// A connection that is accepted is proof enough; no request is sent.
bool CupsSandbox::schedulerAnswers() const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and its last byte is left alone, so the path is always terminated.
  // The socket's path has 35 characters, well within the field's 108 bytes on Linux.
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

void CupsSandbox::administer(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{kAdministration};
  command.insert(command.end(), arguments.begin(), arguments.end());
  run(command);
}

// Waits for the command to end and throws on any result but 0, so a test does not go on with a
// half-made setup. The log is shared, so the message also holds the output of earlier commands.
void CupsSandbox::run(const std::vector<std::string>& command) const {
  std::string log = root_ + "/log/commands.log";
  if (waitForChild(spawn(socket_, log, command), kCommandTimeout) != 0) {
    throw std::runtime_error("CupsSandbox: " + command.front() + " failed: " + readFile(log));
  }
}

}  // namespace leafturn::testing
