#include "host/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace leafturn::host {

namespace {

constexpr const char* kJobTitle = "leafturn";
// libcups alone waits for ever on a scheduler that stops reading a job; no healthy scheduler is
// silent this long.
constexpr int kConnectTimeoutMs = 10000;
constexpr double kSilenceTimeoutSeconds = 10.0;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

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
    if (reason == "media-empty" || reason.starts_with("media-empty-")) {
      return PrinterCondition::OutOfPaper;
    }
    if (endsWith(reason, "-error")) condition = PrinterCondition::WriteFault;
  }
  return condition;
}

bool succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

CupsPrinter::CupsPrinter() {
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
  DestPtr dest = namedDest(http_, nullptr);
  disconnect();
  if (!dest) return false;
  destination_ = dest->name;
  return true;
}

std::optional<PrinterCondition> CupsPrinter::write(std::uint8_t byte) {
  if (job_ == 0) {
    if (auto condition = startJob()) return condition;
  }
  const char data = static_cast<char>(byte);
  if (cupsWriteRequestData(http_, &data, 1) != HTTP_STATUS_CONTINUE || silent_) {
    // Hand over what the job already holds, unless the scheduler has stopped answering; an
    // empty job is not left behind.
    if (jobBytes_ > 0 && !silent_) {
      endJob();
    } else {
      cancelJob();
    }
    return PrinterCondition::OtherFailure;
  }
  ++jobBytes_;
  return std::nullopt;
}

void CupsPrinter::endJob() {
  if (job_ == 0) return;
  if (!succeeded(cupsFinishDocument(http_, destination_.c_str()))) {
    cancelJob();
    return;
  }
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
}

void CupsPrinter::close() {
  endJob();
  destination_.clear();
}

bool CupsPrinter::connect() {
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       kConnectTimeoutMs, nullptr);
  silent_ = false;
  if (http_) httpSetTimeout(http_, kSilenceTimeoutSeconds, giveUp, &silent_);
  return http_ != nullptr;
}

void CupsPrinter::disconnect() {
  httpClose(http_);
  http_ = nullptr;
}

std::optional<PrinterCondition> CupsPrinter::startJob() {
  if (!connect()) return PrinterCondition::Refused;
  std::optional<PrinterCondition> condition = destinationCondition();
  if (!condition) {
    job_ = cupsCreateJob(http_, destination_.c_str(), kJobTitle, 0, nullptr);
    if (job_ != 0) return startDocument();
    condition = cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? PrinterCondition::NotReady
                                                                       : PrinterCondition::Refused;
  }
  disconnect();
  return condition;
}

std::optional<PrinterCondition> CupsPrinter::startDocument() {
  if (cupsStartDocument(http_, destination_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cancelJob();
    return PrinterCondition::Refused;
  }
  return std::nullopt;
}

// The destination's state as the scheduler reports it now, before a job is created.
std::optional<PrinterCondition> CupsPrinter::destinationCondition() const {
  DestPtr dest = namedDest(http_, destination_.c_str());
  if (!dest) return PrinterCondition::Refused;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::string_view(accepting) == "false") return PrinterCondition::NotReady;
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  return reasons ? reasonsCondition(reasons) : std::nullopt;
}

// The job's own connection may be broken by now, so the cancel goes over a fresh one.
void CupsPrinter::cancelJob() {
  if (job_ == 0) return;
  disconnect();
  if (connect()) cupsCancelJob2(http_, destination_.c_str(), job_, 0);
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
}

}  // namespace leafturn::host
