#include "host/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace leafturn::host {

namespace {

constexpr const char* kJobTitle = "leafturn";

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

DestPtr namedDest(const char* name) {
  return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr));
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
  DestPtr dest = namedDest(nullptr);
  if (!dest) return false;
  destination_ = dest->name;
  return true;
}

std::optional<PrinterCondition> CupsPrinter::write(std::uint8_t byte) {
  if (job_ == 0) {
    if (auto condition = startJob()) return condition;
  }
  const char data = static_cast<char>(byte);
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, &data, 1) != HTTP_STATUS_CONTINUE) {
    // Hand over what the job already holds; an empty job is not left behind.
    if (jobBytes_ > 0) {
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
  if (!succeeded(cupsFinishDocument(CUPS_HTTP_DEFAULT, destination_.c_str()))) {
    cancelJob();
    return;
  }
  job_ = 0;
  jobBytes_ = 0;
}

void CupsPrinter::close() {
  endJob();
  destination_.clear();
}

std::optional<PrinterCondition> CupsPrinter::startJob() {
  if (auto condition = destinationCondition()) return condition;
  job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, destination_.c_str(), kJobTitle, 0, nullptr);
  if (job_ == 0) {
    return cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? PrinterCondition::NotReady
                                                                  : PrinterCondition::Refused;
  }
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    cancelJob();
    return PrinterCondition::Refused;
  }
  return std::nullopt;
}

// The destination's state as the scheduler reports it now, before a job is created.
std::optional<PrinterCondition> CupsPrinter::destinationCondition() const {
  DestPtr dest = namedDest(destination_.c_str());
  if (!dest) return PrinterCondition::Refused;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::string_view(accepting) == "false") return PrinterCondition::NotReady;
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  return reasons ? reasonsCondition(reasons) : std::nullopt;
}

void CupsPrinter::cancelJob() {
  cupsCancelJob2(CUPS_HTTP_DEFAULT, destination_.c_str(), job_, 0);
  job_ = 0;
  jobBytes_ = 0;
}

}  // namespace leafturn::host
