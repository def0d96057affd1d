/*
 * Joins a CupsSandbox to an ippeveprinter process on a local port, so that a job travels through
 * the scheduler and the real ipp backend to a simulated driverless printer. The bus has to run
 * before the printer, and the printer has to answer before the queue is made from its attributes.
 * For each document the printer runs the capture script, which leaves a document and an attributes
 * file in the received folder. receivedJobs() builds its list from those files, and printedPages()
 * turns a stored document into pages with the help of outside tools.
 */
#include "support/DriverlessSandbox.h"
#include "support/SandboxTools.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace leafturn::testing {

namespace {

namespace fs = std::filesystem;
using namespace sandbox;
using Clock = std::chrono::steady_clock;

constexpr const char* kPrinter = "/usr/sbin/ippeveprinter";
constexpr const char* kBus = "/usr/bin/dbus-daemon";
constexpr const char* kAdministration = "/usr/sbin/lpadmin";
constexpr const char* kIppBackend = "/usr/lib/cups/backend/ipp";
constexpr const char* kTextFilter = "/usr/lib/cups/filter/texttopdf";
constexpr const char* kMonospaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kPython = "/usr/bin/python3";
// The path is set by the build as a macro; rasterPages() runs the file as a script with kPython.
constexpr const char* kRasterReader = LEAFTURN_RASTER_READER;
constexpr const char* kPdfInfo = "/usr/bin/pdfinfo";
constexpr const char* kPdfToText = "/usr/bin/pdftotext";

constexpr int kPortAttempts = 5;

// ippeveprinter runs this for each document: it keeps the document and the job's attributes
// under the job's id, the attributes last, so that a job with attributes is complete.
constexpr const char* kCaptureCommand = R"(#!/bin/sh
out=@RECEIVED@/job-$(printf '%06d' "$IPP_JOB_ID")
cp -- "$1" "$out.document" || exit 1
env | grep -E '^(IPP_JOB_NAME|IPP_SIDES|CONTENT_TYPE)=' > "$out.part"
mv -- "$out.part" "$out.attributes"
)";

// Continues behind the inserted value, so a value that itself contains the marker is not replaced
// again and the loop ends. The marker must not be empty.
std::string replaced(std::string text, const std::string& marker, const std::string& value) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
  return text;
}

// A child that runs `arguments` with `environment` added, its output in `log`; it ends with the
// test program.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& log) {
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("DriverlessSandbox: fork failed");
  // The parent leaves here; the rest of the function runs in the child alone.
  if (pid > 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  // putenv() keeps the pointer instead of copying the string. The entries belong to the caller's
  // vector, which the child's copy of memory holds unchanged until execv().
  for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
  int in = ::open("/dev/null", O_RDONLY);
  int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

bool hasEnded(pid_t pid) {
  return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

// Takes the pid by reference and sets it to -1, so that a second call does nothing. The guard also
// keeps kill() from getting 0 or a negative number, which would address whole groups of processes.
void terminate(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  waitForChild(pid, kStopTimeout);
  pid = -1;
}

// A local TCP port that nothing listens on now; the printer may still lose it to another test
// before it binds, so starting it is retried.
int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which makes the kernel pick a free one at bind(); getsockname() then tells
  // which it was. Closing the socket below frees the port for the printer.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  if (port == 0) throw std::runtime_error("DriverlessSandbox: no free port");
  return port;
}

const char* formatName(DriverlessSandbox::Format format) {
  switch (format) {
    case DriverlessSandbox::Format::Pdf:
      return "application/pdf";
    case DriverlessSandbox::Format::PwgRaster:
      return "image/pwg-raster";
    // Leaves the switch for the return below, so that the function ends with a value on every path
    // without a default case that would hide a format added later.
    case DriverlessSandbox::Format::Urf:
      break;
  }
  return "image/urf";
}

// A banner sheet reaches the printer as a PDF of its own before the job's, in the same stream.
int pdfsIn(const std::string& document) {
  // A banner sheet followed by the job's own PDF gives 2; a stream without the mark gives 0.
  int count = 0;
  for (std::size_t at = document.find("%PDF-"); at != std::string::npos;
       at = document.find("%PDF-", at + 1)) {
    ++count;
  }
  return count;
}

// Takes off the columns of the left margin, which pdftotext shows as spaces before every row.
void withoutMargin(std::vector<std::string>& rows) {
  // Starts at the largest possible value so that the first row with text sets it. Rows with 6 and
  // 8 leading spaces give a margin of 6 and keep 0 and 2; empty rows are left out, as they would
  // pull the margin to 0.
  std::size_t margin = std::string::npos;
  for (const std::string& row : rows) {
    if (!row.empty()) margin = std::min(margin, row.find_first_not_of(' '));
  }
  for (std::string& row : rows) row.erase(0, std::min(margin, row.size()));
}

// What a command writes to its standard output; it must succeed.
std::string output(const std::vector<std::string>& command) {
  std::string line;
  // The shell behind popen() takes quoted words as they are, spaces included. A word must not
  // contain a single quote itself, since that would end the quoting.
  for (const std::string& word : command) line += "'" + word + "' ";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) throw std::runtime_error("DriverlessSandbox: cannot run " + command.front());
  std::string text;
  char buffer[4096];
  // Appends by length and not as a C string, so that null bytes in the output do not cut it short.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // pclose() waits for the command and returns its status, so partial output from a command that
  // failed is thrown away.
  if (::pclose(pipe) != 0) {
    throw std::runtime_error("DriverlessSandbox: " + command.front() + " cannot read " +
                             command.back());
  }
  return text;
}

// Serves both ends of the sandbox: the scheduler, with its socket path as the host, and the
// printer, with a host name and port. The result is null when no connection is made within 2000
// ms.
HttpPtr connectTo(const std::string& host, int port) {
  return HttpPtr(httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                              2000, nullptr));
}

// ippeveprinter reports attribute values as IPP strings, with a backslash before \ and ".
std::string unescaped(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Skips the backslash and takes the next character as it is, so two backslashes become one. A
    // backslash at the very end has nothing to protect and is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text.push_back(value[i]);
  }
  return text;
}

}  // namespace

std::string DriverlessSandbox::whyUnavailable() {
  // The scheduler is part of this sandbox, so its own conditions come first and need not be
  // repeated in the list below.
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) return why;
  struct Tool {
    const char* path;
    const char* package;
  };
  for (const Tool& tool : {Tool{kPrinter, "cups-ipp-utils"}, Tool{kBus, "dbus-daemon"},
                           Tool{kIppBackend, "cups-daemon"}, Tool{kTextFilter, "cups-filters"},
                           Tool{kMonospaceFont, "fonts-dejavu-core"}, Tool{kPython, "python3"},
                           Tool{kPdfInfo, "poppler-utils"}, Tool{kPdfToText, "poppler-utils"}}) {
    // Tests for reading and not for executing, because the font in the list is not a program.
    if (::access(tool.path, R_OK) != 0) {
      return std::string(tool.path) + " is missing: install " + tool.package + " (make test does)";
    }
  }
  return {};
}

DriverlessSandbox::DriverlessSandbox(const Options& options) {
  char folder[] = "/tmp/leafturn-eve.XXXXXX";
  if (!::mkdtemp(folder)) throw std::runtime_error("DriverlessSandbox: mkdtemp failed");
  root_ = folder;
  try {
    ::chmod(root_.c_str(), 0755);
    for (const char* sub : {"log", "spool", "ssl", "received"}) {
      fs::create_directories(root_ + "/" + sub);
    }
    writeCaptureCommand();
    writeBusConfiguration();
    // The constructor of CupsSandbox returns with its scheduler already answering, so the queue
    // can be added later without another wait for it.
    cups_ = std::make_unique<CupsSandbox>();
    startBus();
    startPrinter(options);
    makeQueue(options);
  } catch (...) {
    // The destructor does not run after a throw here. The scheduler would still be released as a
    // member, but the two child processes and the folder would be left behind.
    stop();
    throw;
  }
}

DriverlessSandbox::~DriverlessSandbox() {
  stop();
}

// The children end before the folder is removed, because their sockets, logs and spool lie in it.
// Each step leaves its member empty or at -1, so the destructor can safely follow an explicit
// call.
void DriverlessSandbox::stop() {
  terminate(printer_);
  terminate(bus_);
  cups_.reset();
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    root_.clear();
  }
}

bool DriverlessSandbox::waitUntilIdle(std::chrono::milliseconds timeout) const {
  // Taken before the first wait, so that waiting for the scheduler and waiting for the capture
  // script share one timeout.
  auto deadline = Clock::now() + timeout;
  if (!cups_->waitUntilIdle(timeout)) return false;
  auto complete = [this] {
    for (const auto& entry : fs::directory_iterator(root_ + "/received")) {
      fs::path attributes = entry.path();
      // A document without its attributes belongs to a script that is still running:
      // job-000003.document is complete once job-000003.attributes exists. replace_extension()
      // changes the copy in `attributes`, not the entry.
      if (entry.path().extension() == ".document" &&
          !fs::exists(attributes.replace_extension(".attributes"))) {
        return false;
      }
    }
    return true;
  };
  while (!complete()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

std::vector<DriverlessSandbox::ReceivedJob> DriverlessSandbox::receivedJobs() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(root_ + "/received")) {
    // Looks for the attributes files because they are written last; a job whose script has not
    // finished is left out.
    if (entry.path().extension() == ".attributes") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<ReceivedJob> jobs;
  // Copied on purpose, as replace_extension() below turns the path into that of the document.
  for (fs::path file : files) {
    ReceivedJob job;
    std::istringstream lines(readFile(file));
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first equals sign, so one within a job name survives: IPP_JOB_NAME=a=b gives
      // the value a=b. The min() below keeps substr() in range for a line without any.
      std::string name = line.substr(0, line.find('='));
      std::string value = line.substr(std::min(line.size(), name.size() + 1));
      if (name == "IPP_JOB_NAME") job.name = unescaped(value);
      if (name == "IPP_SIDES") job.sides = value;
      if (name == "CONTENT_TYPE") job.format = value;
    }
    // Drops the four characters of "job-" and reads the rest as a decimal number, so job-000012
    // gives 12.
    job.id = std::stoi(file.stem().string().substr(4));  // "job-000001"
    job.document = file.replace_extension(".document").string();
    job.pdfs = pdfsIn(readFile(job.document));
    jobs.push_back(job);
  }
  return jobs;
}

std::vector<DriverlessSandbox::ScheduledJob> DriverlessSandbox::scheduledJobs() const {
  HttpPtr http = connectTo(cups_->server(), ippPort());
  if (!http) throw std::runtime_error("DriverlessSandbox: the scheduler does not answer");
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  // The job number is carried along only to sort by, which makes the result independent of the
  // order in which the scheduler lists its jobs.
  std::vector<std::pair<int, ScheduledJob>> byId;
  for (int i = 0; i < count; ++i) {
    byId.push_back({jobs[i].id, {jobs[i].title ? jobs[i].title : "", jobs[i].state}});
  }
  cupsFreeJobs(count, jobs);
  std::sort(byId.begin(), byId.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ScheduledJob> result;
  for (auto& [id, job] : byId) result.push_back(job);
  return result;
}

std::vector<DriverlessSandbox::PrintedPage> DriverlessSandbox::printedPages(
    const std::string& document) {
  // Goes by the first bytes of the file and not by the job's stated format. A PDF page comes back
  // with its size and lines, a raster page with its size and whether it is blank.
  return readFile(document).starts_with("%PDF") ? pdfPages(document) : rasterPages(document);
}

std::vector<DriverlessSandbox::PrintedPage> DriverlessSandbox::rasterPages(
    const std::string& document) {
  std::vector<PrintedPage> pages;
  std::istringstream lines(output({kPython, kRasterReader, document}));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);  // "page N WIDTHxHEIGHT blank|marked"
    std::string page, number, mark;
    PrintedPage printed;
    words >> page >> number >> printed.size >> mark;
    printed.blank = mark == "blank";
    pages.push_back(printed);
  }
  return pages;
}

// pdfinfo gives each page's size ("Page    1 size: 595.28 x 841.89 pts (A4)"), pdftotext the
// text of each page in rows as laid out, the pages ended by form feeds.
std::vector<DriverlessSandbox::PrintedPage> DriverlessSandbox::pdfPages(
    const std::string& document) {
  std::vector<PrintedPage> pages;
  // Given a page range, pdfinfo prints a size line for each page; the high last number is cut down
  // to the real page count.
  std::istringstream info(output({kPdfInfo, "-f", "1", "-l", "1000000", document}));
  for (std::string line; std::getline(info, line);) {
    std::istringstream words(line);
    std::string page, number, size, width, by, height;
    words >> page >> number >> size >> width >> by >> height;
    // Tests the first and third words, which passes over pdfinfo's other lines. "Page 1 size:
    // 595.28 x 841.89 pts" gives the size 595.28x841.89.
    if (page == "Page" && size == "size:")
      pages.push_back({.size = width + "x" + height, .lines = {}});
  }
  // The normal size's column pitch, 12 characters an inch, keeps runs of spaces as they are.
  const std::string text = output({kPdfToText, "-fixed", "6", "-enc", "UTF-8", document, "-"});
  std::size_t start = 0;
  for (PrintedPage& page : pages) {
    // The form feeds pair the text with the pages found above, in order. If the last one is
    // missing, the page runs to the end of the text.
    const std::size_t end = std::min(text.find('\f', start), text.size());
    std::istringstream rows(text.substr(start, end - start));
    for (std::string row; std::getline(rows, row);) {
      // For a row of spaces alone find_last_not_of() returns npos, and adding 1 wraps to 0, so the
      // whole row is erased and counts as empty.
      row.erase(row.find_last_not_of(' ') + 1);
      page.lines.push_back(row);
    }
    while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
    // Has to follow the trimming, because only rows that are truly empty are ignored when the
    // margin is measured.
    withoutMargin(page.lines);
    start = end + 1;
  }
  return pages;
}

void DriverlessSandbox::writeCaptureCommand() const {
  std::string command = root_ + "/capture";
  // The folder's name is known only at run time, so it is put into the script in place of the
  // marker.
  writeFile(command, replaced(kCaptureCommand, "@RECEIVED@", root_ + "/received"));
  ::chmod(command.c_str(), 0755);
}

// A bus of its own with no services: enough for the printer's DNS-SD client to connect.
void DriverlessSandbox::writeBusConfiguration() const {
  writeFile(
      root_ + "/bus.conf",
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n  <type>session</type>\n  <listen>unix:path=" +
          root_ +
          "/bus.sock</listen>\n  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n    <allow send_destination=\"*\"/>\n"
          "    <allow receive_sender=\"*\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
}

void DriverlessSandbox::startBus() {
  // The --nofork keeps the daemon in the process that was spawned, so that bus_ is the pid to
  // watch and to terminate.
  bus_ = spawn({kBus, "--config-file=" + root_ + "/bus.conf", "--nofork", "--nopidfile"}, {},
               root_ + "/log/bus.log");
  auto deadline = Clock::now() + kStartTimeout;
  // The socket file appears when the daemon begins to listen, which makes it the sign that the
  // printer can be started.
  while (!fs::exists(root_ + "/bus.sock")) {
    if (hasEnded(bus_)) {
      // hasEnded() has collected the child, so stop() must no longer signal this pid.
      bus_ = -1;
      throw std::runtime_error("DriverlessSandbox: dbus-daemon died: " +
                               readFile(root_ + "/log/bus.log"));
    }
    if (Clock::now() > deadline) throw std::runtime_error("DriverlessSandbox: no D-Bus socket");
    std::this_thread::sleep_for(kPoll);
  }
}

void DriverlessSandbox::startPrinter(const Options& options) {
  const std::string log = root_ + "/log/printer.log";
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    port_ = freePort();
    // -n localhost: the printer listens on both loopback addresses under that name.
    std::vector<std::string> arguments{kPrinter,
                                       "-p",
                                       std::to_string(port_),
                                       "-n",
                                       "localhost",
                                       "-r",
                                       "off",
                                       "-c",
                                       root_ + "/capture",
                                       "-K",
                                       root_ + "/ssl",
                                       "-d",
                                       root_ + "/spool",
                                       "-f",
                                       formatName(options.format),
                                       "-v"};
    // Sets the printer's own default; makeQueue() gives the queue the matching Duplex default from
    // the same option.
    if (options.twoSidedDefault) arguments.push_back("-2");
    // The printer's name has to be the last argument. The port in it tells printers of several
    // sandboxes apart.
    arguments.push_back("Eve " + std::to_string(port_));
    // The variable leads the printer's D-Bus client to the sandbox's bus instead of the system's.
    printer_ = spawn(arguments, {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + root_ + "/bus.sock"}, log);
    auto deadline = Clock::now() + kStartTimeout;
    while (!printerAnswers() && !hasEnded(printer_) && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPoll);
    }
    if (printerAnswers()) return;
    const bool lostThePort = hasEnded(printer_);
    terminate(printer_);
    if (!lostThePort) break;
  }
  throw std::runtime_error("DriverlessSandbox: ippeveprinter does not start: " + readFile(log));
}

// Sends a real IPP request and does not stop at a connection, because making the queue depends on
// the printer being able to report its attributes.
bool DriverlessSandbox::printerAnswers() const {
  HttpPtr http = connectTo("localhost", port_);
  if (!http) return false;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  std::string uri = "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  // The reply is deleted unread, as only the status kept by libcups counts; the request was
  // already freed by cupsDoRequest().
  ippDelete(cupsDoRequest(http.get(), request, "/ipp/print"));
  return cupsLastError() == IPP_STATUS_OK;
}

void DriverlessSandbox::makeQueue(const Options& options) {
  // The ipp backend beside the sandbox's own capture backend.
  fs::path backends = fs::path(cups_->server()).parent_path() / "serverbin" / "backend";
  if (!fs::is_directory(backends)) {
    throw std::runtime_error("DriverlessSandbox: no backend folder " + backends.string());
  }
  // cupsd picks the backend by the scheme of the device URI, so the link has to be called ipp.
  fs::create_symlink(kIppBackend, backends / "ipp");
  administer({"-p", kQueue, "-E", "-v", "ipp://localhost:" + std::to_string(port_) + "/ipp/print",
              "-m", "everywhere", "-o", "printer-error-policy=abort-job"});
  // The scheduler writes the queue's PPD from the printer's attributes after lpadmin returns;
  // defaults set before that would be lost.
  auto deadline = Clock::now() + kStartTimeout;
  while (!queueHasItsModel()) {
    if (Clock::now() > deadline) throw std::runtime_error("DriverlessSandbox: no PPD for eve");
    std::this_thread::sleep_for(kPoll);
  }
  // Gathered into one lpadmin call. The caller's own options come last, after the paper size and
  // the two-sided setting.
  std::vector<std::string> defaults{"-p", kQueue, "-o", "PageSize=" + options.media};
  if (options.twoSidedDefault) defaults.insert(defaults.end(), {"-o", "Duplex=DuplexNoTumble"});
  for (const std::string& option : options.queueDefaults) {
    defaults.insert(defaults.end(), {"-o", option});
  }
  administer(defaults);
  // Takes over as default destination from the raw queue that CupsSandbox has set up.
  administer({"-d", kQueue});
}

// Recognises the finished PPD by the model name the scheduler reports for the queue. A failed
// connection, a queue not yet listed and a missing model all count as not ready, so the caller
// simply asks again.
bool DriverlessSandbox::queueHasItsModel() const {
  HttpPtr http = connectTo(cups_->server(), ippPort());
  if (!http) return false;
  cups_dest_t* dest = cupsGetNamedDest(http.get(), kQueue, nullptr);
  if (!dest) return false;
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  // Worked out before the destination is freed, because `model` points into its options.
  bool made = model && std::string_view(model).find("IPP Everywhere") != std::string_view::npos;
  cupsFreeDests(1, dest);
  return made;
}

void DriverlessSandbox::administer(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{kAdministration};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string log = root_ + "/log/lpadmin.log";
  // The environment from cups_ sends lpadmin to the sandbox's scheduler even if this process has
  // not been pointed at it.
  if (waitForChild(spawn(command, cups_->environment(), log), kCommandTimeout) != 0) {
    throw std::runtime_error("DriverlessSandbox: lpadmin failed: " + readFile(log));
  }
}

}  // namespace leafturn::testing
