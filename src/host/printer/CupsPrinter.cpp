#include "host/printer/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "charset/Cp437.h"

namespace leafturn::host {

namespace {

constexpr const char* kDefaultTitle = "leafturn";
constexpr const char* kRawModel = "Local Raw Printer";
constexpr int kStopped = 5;  // printer-state "stopped"
// One send to the scheduler per this many bytes held: measured fastest from end to end among
// 16 KiB to 256 KiB (the scheduler already works on one piece while the next is gathered).
constexpr std::size_t kHeldBytes = std::size_t{32} * 1024;
// The text filter's layout for up to 66 lines of 80 columns on one side of an A4 or a Letter
// sheet (it holds 74 or 70 lines), each job on one side of its sheets whatever the queue's
// default.
constexpr std::pair<const char*, const char*> kTextLayout[] = {
    {"cpi", "12"},          {"lpi", "7"},          {"page-left", "36"},      {"page-right", "36"},
    {"page-top", "36"},     {"page-bottom", "36"}, {"prettyprint", "false"}, {"wrap", "false"},
    {"sides", "one-sided"},
};
struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// A job's options, freed with the job's creation.
struct JobOptions {
  JobOptions() = default;
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;
  ~JobOptions() { cupsFreeOptions(count, options); }

  void add(const char* name, const char* value) {
    count = cupsAddOption(name, value, count, &options);
  }

  int count = 0;
  cups_option_t* options = nullptr;
};

DestPtr namedDest(http_t* http, const char* name) {
  return DestPtr(cupsGetNamedDest(http, name, nullptr));
}

// libcups goes on with a write whose flush timed out, so the timeout is recorded here.
int giveUp(http_t*, void* silent) {
  *static_cast<bool*>(silent) = true;
  return 0;
}

const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// printer-state-reasons is a comma-separated list of keywords such as "media-empty-error".
std::optional<PrinterCondition> reasonsCondition(std::string_view reasons) {
  std::optional<PrinterCondition> condition;
  while (!reasons.empty()) {
    std::string_view reason = reasons.substr(0, reasons.find(','));
    reasons.remove_prefix(std::min(reasons.size(), reason.size() + 1));
    for (std::string_view media : {"media-empty", "media-needed"}) {
      if (reason.starts_with(media) &&
          (reason.size() == media.size() || reason[media.size()] == '-')) {
        return PrinterCondition::OutOfPaper;
      }
    }
    if (endsWith(reason, "-error")) condition = PrinterCondition::WriteFault;
  }
  return condition;
}

bool succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

CupsPrinter::CupsPrinter(CupsTimeouts timeouts) : timeouts_(timeouts) {
  cupsSetPasswordCB2(noPassword, nullptr);
}

CupsPrinter::~CupsPrinter() {
  close();
}

bool CupsPrinter::open() {
  // Forget the scheduler address found before: a printer set up after a failed open is found
  // when the open is tried again.
  cupsSetServer(nullptr);
  if (!connect()) return false;
  DestPtr dest = namedDest(http_.get(), nullptr);
  disconnect();
  if (!dest) return false;
  destination_ = dest->name;
  return true;
}

bool CupsPrinter::countsCharacters() const {
  return false;
}

int CupsPrinter::columnsOf(char32_t) const {
  return 1;
}

PrinterWrite CupsPrinter::write(std::span<const std::uint8_t> bytes, TextEncoding) {
  if (job_ == 0) {
    if (auto condition = startJob()) return {0, condition};
  }
  if (held_.size() + bytes.size() > kHeldBytes && !sendHeld()) return failedWrite();
  std::string_view run(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (raw_) {
    held_.append(run);
  } else {
    text_.add(run, held_);
  }
  return {bytes.size(), std::nullopt};
}

void CupsPrinter::nameJobs(std::string_view title) {
  title_.clear();
  appendCp437Text(title, title_);
}

std::optional<PrinterCondition> CupsPrinter::endJob() {
  if (job_ == 0) return std::nullopt;
  if (!raw_) text_.finish(held_);
  if (sendHeld()) {
    finishJob();
  } else {
    cancelJob();
  }
  return std::nullopt;
}

// Hands the job over; a job the scheduler does not take whole is cancelled.
void CupsPrinter::finishJob() {
  if (!succeeded(cupsFinishDocument(http_.get(), destination_.c_str()))) {
    cancelJob();
    return;
  }
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
}

// Sends what the job holds in one piece.
bool CupsPrinter::sendHeld() {
  if (held_.empty()) return true;
  if (cupsWriteRequestData(http_.get(), held_.data(), held_.size()) != HTTP_STATUS_CONTINUE ||
      silent_) {
    return false;
  }
  jobBytes_ += held_.size();
  held_.clear();
  return true;
}

// Hands over what the scheduler already took, unless it has stopped answering; an empty job is
// not left behind.
PrinterWrite CupsPrinter::failedWrite() {
  held_.clear();
  text_.reset();
  if (jobBytes_ > 0 && !silent_) {
    finishJob();
  } else {
    cancelJob();
  }
  return {0, PrinterCondition::OtherFailure};
}

void CupsPrinter::close() {
  endJob();
  destination_.clear();
}

bool CupsPrinter::connect() {
  http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           timeouts_.connectMs, nullptr));
  silent_ = false;
  if (http_) httpSetTimeout(http_.get(), timeouts_.silenceSeconds, giveUp, &silent_);
  return http_ != nullptr;
}

void CupsPrinter::disconnect() {
  http_.reset();
}

std::optional<PrinterCondition> CupsPrinter::startJob() {
  if (!connect()) return PrinterCondition::Refused;
  std::optional<PrinterCondition> condition = destinationCondition();
  if (!condition) {
    JobOptions options;
    if (!raw_) {
      for (auto [name, value] : kTextLayout) options.add(name, value);
    }
    job_ = cupsCreateJob(http_.get(), destination_.c_str(), jobTitle(), options.count,
                         options.options);
    if (job_ != 0) return startDocument();
    condition = cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? PrinterCondition::NotReady
                                                                       : PrinterCondition::Refused;
  }
  disconnect();
  return condition;
}

std::optional<PrinterCondition> CupsPrinter::startDocument() {
  if (cupsStartDocument(http_.get(), destination_.c_str(), job_, jobTitle(),
                        raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
    cancelJob();
    return PrinterCondition::Refused;
  }
  return std::nullopt;
}

const char* CupsPrinter::jobTitle() const {
  return title_.empty() ? kDefaultTitle : title_.c_str();
}

// The destination's kind and state as the scheduler reports them now, before a job is created.
// A stopped queue would hold the job and print it later, so it counts as a printer off line.
std::optional<PrinterCondition> CupsPrinter::destinationCondition() {
  DestPtr dest = namedDest(http_.get(), destination_.c_str());
  if (!dest) return PrinterCondition::Refused;
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  raw_ = model && std::string_view(model) == kRawModel;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  if (state && std::atoi(state) == kStopped) return PrinterCondition::WriteFault;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::string_view(accepting) == "false") return PrinterCondition::NotReady;
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  return reasons ? reasonsCondition(reasons) : std::nullopt;
}

// The job's own connection may be broken by now, so the cancel goes over a fresh one.
void CupsPrinter::cancelJob() {
  held_.clear();
  text_.reset();
  if (job_ == 0) return;
  disconnect();
  if (connect()) cupsCancelJob2(http_.get(), destination_.c_str(), job_, 0);
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
}

}  // namespace leafturn::host
