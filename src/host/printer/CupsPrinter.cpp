#include "host/printer/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "charset/Cp437.h"
#include "host/pages/CharacterColumns.h"
#include "host/printer/ClassMember.h"
#include "host/printer/JobFate.h"
#include "host/printer/RawDestination.h"
#include "host/printer/StateReasons.h"

namespace leafturn::host {

namespace {

constexpr const char* kDefaultTitle = "leafturn";
constexpr int kStopped = 5;  // printer-state "stopped"
// One send to the scheduler per this many bytes held, the runs of two loads or so gathered by a
// copy: each send costs libcups seven system calls (a chunk's header, data and end, each after
// a poll, then a look for an early answer), which cost more than the copy. Measured fastest
// from end to end among 32 KiB to 512 KiB.
constexpr std::size_t kHeldBytes = std::size_t{256} * 1024;
// Every job, raw or laid out, is the pass's sheets alone and printed now, whatever the queue's
// defaults: no banner sheet before it, no pages merged onto one side, none left out, no hold
// until later.
constexpr std::pair<const char*, const char*> kEveryJob[] = {
    {"job-sheets", "none"},
    {"number-up", "1"},
    {"page-ranges", "1-2147483647"},
    {"job-hold-until", "no-hold"},
};
// A laid-out job is one side of each sheet, its pages upright as they were laid out.
constexpr std::pair<const char*, const char*> kRenderedJob[] = {
    {"sides", "one-sided"},
    {"orientation-requested", "3"},
};
// A cups_size_t is in hundredths of a millimetre.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// How long the cancels a silent scheduler did not take are tried again at the end, at most.
constexpr int kLastCancelConnectMs = 2000;
constexpr double kLastCancelSilenceSeconds = 2.0;
constexpr long kLongestWatchMs = 60000;
// How often libcups asks, while the scheduler is silent, whether to go on waiting; and how long
// a silence lasts before a stop the program is asked for ends it: a healthy scheduler answers a
// cancel well within it, so the cancels after an ending signal still get through.
constexpr std::chrono::milliseconds kAskEvery{100};
constexpr std::chrono::milliseconds kSilenceBeforeStop{500};

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;
struct DestInfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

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

// The timeouts, with those the environment sets. A value that is not a positive number is
// passed over.
CupsTimeouts withEnvironment(CupsTimeouts timeouts) {
  if (const char* silence = std::getenv("LEAFTURN_CUPS_SILENCE_SECONDS")) {
    const double seconds = std::strtod(silence, nullptr);
    if (seconds > 0) timeouts.silenceSeconds = seconds;
  }
  if (const char* watch = std::getenv("LEAFTURN_CUPS_WATCH_MS")) {
    const long ms = std::strtol(watch, nullptr, 10);
    if (ms > 0 && ms <= kLongestWatchMs) timeouts.watchMs = static_cast<int>(ms);
  }
  return timeouts;
}

const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

MediaSize pointsOf(const cups_size_t& size) {
  if (size.width <= 0 || size.length <= 0) return MediaSize{};
  return {.widthPoints = size.width * kPointsPerHundredthMm,
          .heightPoints = size.length * kPointsPerHundredthMm};
}

bool succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

CupsPrinter::CupsPrinter(CupsTimeouts timeouts, PageLayoutSource pages, CupsStop stop)
    : timeouts_(withEnvironment(timeouts)), layout_(pages), stop_(stop) {
  cupsSetPasswordCB2(noPassword, nullptr);
}

CupsPrinter::~CupsPrinter() {
  close();
}

bool CupsPrinter::open() {
  // Forget the scheduler address found before: a printer set up after a failed open is found
  // when the open is tried again.
  cupsSetServer(nullptr);
  if (!connect(timeouts_)) return false;
  DestPtr dest = namedDest(http_.get(), nullptr);
  if (dest) chooseDestination(*dest);
  disconnect();
  return dest != nullptr;
}

// The destination for the whole run: a class's member, so that both passes print on one printer
// (the kind stays the class's, so a class with a member that lays out pages keeps laying them
// out). Whether it offers a monochrome mode is asked once, here.
void CupsPrinter::chooseDestination(cups_dest_t& dest) {
  raw_ = isRawDestination(http_.get(), dest);
  DestPtr member;
  if (isClass(dest)) {
    const std::string name = memberForTheRun(http_.get(), dest, raw_);
    if (!name.empty()) member = namedDest(http_.get(), name.c_str());
  }
  cups_dest_t& chosen = member ? *member : dest;
  destination_ = chosen.name;
  std::unique_ptr<cups_dinfo_t, DestInfoFree> info(cupsCopyDestInfo(http_.get(), &chosen));
  ipp_attribute_t* modes =
      info ? cupsFindDestSupported(http_.get(), &chosen, info.get(), "print-color-mode") : nullptr;
  monochrome_ = modes && ippContainsString(modes, "monochrome");
}

// The kind is the destination's when it was opened, so a line is counted one way throughout.
bool CupsPrinter::countsCharacters() const {
  return !raw_;
}

int CupsPrinter::columnsOf(char32_t character) const {
  return raw_ ? 1 : characterColumns(character);
}

// A page end marked belongs to the write that follows it, whether that write is taken or not.
PrinterWrite CupsPrinter::write(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
  const bool pageEnd = std::exchange(pageEnd_, false);
  if (job_ == 0) {
    if (auto condition = startJob()) return {0, condition};
  }
  std::string_view run(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (pages_) {
    if (pageEnd) pages_->markPageEnd();
    if (!pages_->print(run, encoding)) return failedWrite();
  } else {
    if (held_.size() + run.size() > kHeldBytes && !sendHeld()) return failedWrite();
    held_.append(run);
  }
  return {bytes.size(), std::nullopt};
}

// A raw queue's printer ejects at every form feed by itself: only a document laid out here
// takes the mark.
void CupsPrinter::markPageEnd() {
  pageEnd_ = !raw_;
}

void CupsPrinter::nameJobs(std::string_view title) {
  title_.clear();
  appendCp437Text(title, title_);
}

std::optional<PrinterCondition> CupsPrinter::endJob() {
  if (job_ == 0) return std::nullopt;
  const bool complete = pages_ ? pages_->finish() : sendHeld();
  pages_.reset();
  if (!complete) {
    const PrinterCondition condition = failureCondition();
    cancelJob();
    return condition;
  }
  return finishJob();
}

// Hands the job over and watches it until the scheduler shows what it makes of it; a job it
// does not take whole, or aborts, is cancelled.
std::optional<PrinterCondition> CupsPrinter::finishJob() {
  if (!succeeded(cupsFinishDocument(http_.get(), destination_.c_str()))) {
    const PrinterCondition condition =
        refusedByScheduler() ? PrinterCondition::WriteFault : PrinterCondition::OtherFailure;
    cancelJob();
    return condition;
  }
  // A filter chain that cannot start fails at once, so a short watch tells (a refusal that comes
  // after the document was taken), and the turn-over prompt is not held up.
  const JobFate fate = watchedFate(http_.get(), job_, std::chrono::milliseconds(timeouts_.watchMs));
  if (fate == JobFate::Lost) {
    cancelJob();
    return PrinterCondition::WriteFault;
  }
  ++handedOver_;
  if (fate == JobFate::Waiting) watched_.push_back({.job = job_, .place = handedOver_});
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
  return std::nullopt;
}

// One look at each job still watched, over a connection of its own: the looks come between
// jobs, and a scheduler that does not answer now is asked again at the next look.
std::optional<LostJob> CupsPrinter::lostJob(int count) {
  std::erase_if(watched_, [&](const HandedOver& h) { return h.place <= handedOver_ - count; });
  if (watched_.empty() || job_ != 0 || !connect(timeouts_)) return std::nullopt;
  std::optional<LostJob> lost;
  for (std::size_t i = 0; i < watched_.size() && !lost;) {
    const JobFate fate = jobFate(http_.get(), watched_[i].job);
    if (fate == JobFate::Lost) {
      lost = LostJob{.condition = PrinterCondition::WriteFault,
                     .handedOverAfter = handedOver_ - watched_[i].place};
      cancelFrom(i);
    } else if (fate == JobFate::Printed) {
      watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  disconnect();
  return lost;
}

// A lost job that was held or stopped would print later, beside the pass printed again, and so
// would the jobs after it: each of them is cancelled and no longer watched.
void CupsPrinter::cancelFrom(std::size_t watched) {
  for (std::size_t i = watched; i < watched_.size(); ++i) {
    pendingCancels_.add(destination_, watched_[i].job);
  }
  watched_.resize(watched);
  if (!silent_) pendingCancels_.retry(http_.get());
}

bool CupsPrinter::send(std::string_view bytes) {
  sendStatus_ = cupsWriteRequestData(http_.get(), bytes.data(), bytes.size());
  sendFailed_ = sendStatus_ != HTTP_STATUS_CONTINUE || silent_;
  if (sendFailed_) return false;
  jobBytes_ += bytes.size();
  return true;
}

// Sends what a raw job holds in one piece.
bool CupsPrinter::sendHeld() {
  if (held_.empty()) return true;
  if (!send(held_)) return false;
  held_.clear();
  return true;
}

// A send the scheduler answered (it refused the document before taking it whole) is a printer
// that is not on line; a connection that broke or went silent is an I/O failure.
PrinterCondition CupsPrinter::sendCondition() const {
  return sendStatus_ != HTTP_STATUS_ERROR && !silent_ ? PrinterCondition::WriteFault
                                                      : PrinterCondition::OtherFailure;
}

// A job whose page layout failed (no font, a Cairo or Pango failure) is a printer that is not on
// line; otherwise the send's own condition.
PrinterCondition CupsPrinter::failureCondition() const {
  return sendFailed_ ? sendCondition() : PrinterCondition::WriteFault;
}

// A refused or laid-out job is cancelled (a cut PDF prints nothing), and the write says so.
// Otherwise what the scheduler already took of a raw job is handed over, unless it has stopped
// answering; an empty job is not left behind.
PrinterWrite CupsPrinter::failedWrite() {
  const PrinterCondition condition = failureCondition();
  held_.clear();
  if (!pages_ && condition == PrinterCondition::OtherFailure && jobBytes_ > 0 && !silent_) {
    finishJob();
    return {0, condition};
  }
  cancelJob();
  return {.accepted = 0, .condition = condition, .jobDropped = true};
}

void CupsPrinter::close() {
  endJob();
  cancelLeftJobs();
  destination_.clear();
}

// The last chance for the cancels a silent scheduler did not take, bounded so that the program
// still ends within a few seconds.
void CupsPrinter::cancelLeftJobs() {
  if (pendingCancels_.empty()) return;
  if (connect({.connectMs = std::min(kLastCancelConnectMs, timeouts_.connectMs),
               .silenceSeconds = std::min(kLastCancelSilenceSeconds, timeouts_.silenceSeconds)})) {
    pendingCancels_.retry(http_.get());
  }
  disconnect();
}

bool CupsPrinter::connect(CupsTimeouts timeouts) {
  http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           timeouts.connectMs, nullptr));
  silent_ = false;
  silenceLimit_ = timeouts.silenceSeconds;
  lastAsked_ = {};
  if (http_) {
    httpSetTimeout(http_.get(), std::chrono::duration<double>(kAskEvery).count(), keepWaiting,
                   this);
  }
  return http_ != nullptr;
}

int CupsPrinter::keepWaiting(http_t*, void* printer) {
  return static_cast<CupsPrinter*>(printer)->keepWaiting() ? 1 : 0;
}

// libcups asks after each kAskEvery in which the scheduler took or sent nothing. Asked again
// within two of them, the same silence goes on; otherwise a new one began one ago. libcups goes
// on with a write whose flush timed out, so giving up is recorded here.
bool CupsPrinter::keepWaiting() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastAsked_ > 2 * kAskEvery) silentSince_ = now - kAskEvery;
  lastAsked_ = now;
  const auto silence = now - silentSince_;
  const bool stop =
      silence >= kSilenceBeforeStop && stop_.requested && stop_.requested(stop_.context);
  if (stop || silence >= std::chrono::duration<double>(silenceLimit_)) silent_ = true;
  return !silent_;
}

void CupsPrinter::disconnect() {
  http_.reset();
}

// Whether the last request failed by the scheduler's own answer, not by silence or a broken
// connection (libcups gives those as its own server errors).
bool CupsPrinter::refusedByScheduler() const {
  const ipp_status_t status = cupsLastError();
  return !silent_ && status != IPP_STATUS_ERROR_INTERNAL &&
         status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

std::optional<PrinterCondition> CupsPrinter::startJob() {
  if (!connect(timeouts_)) return PrinterCondition::Refused;
  // Jobs a silent scheduler left half received go first, now that it may answer again.
  pendingCancels_.retry(http_.get());
  std::optional<PrinterCondition> condition =
      silent_ ? PrinterCondition::Refused : destinationCondition();
  if (!condition) {
    JobOptions options;
    for (auto [name, value] : kEveryJob) options.add(name, value);
    if (!raw_) {
      for (auto [name, value] : kRenderedJob) options.add(name, value);
    }
    if (monochrome_) options.add("print-color-mode", "monochrome");
    job_ = cupsCreateJob(http_.get(), destination_.c_str(), jobTitle(), options.count,
                         options.options);
    if (job_ != 0) return startDocument();
    condition = creationCondition();
  }
  disconnect();
  return condition;
}

// A queue that rejects jobs is not ready; any other refusal is a printer that is not on line.
PrinterCondition CupsPrinter::creationCondition() const {
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return PrinterCondition::NotReady;
  return refusedByScheduler() ? PrinterCondition::WriteFault : PrinterCondition::Refused;
}

// A rendering job's pages are laid out from its first byte; the page layout module is loaded and
// its fonts are set up only then, so a program that never prints there never waits for them.
std::optional<PrinterCondition> CupsPrinter::startDocument() {
  sendFailed_ = false;
  if (cupsStartDocument(http_.get(), destination_.c_str(), job_, jobTitle(), documentFormat(), 1) !=
      HTTP_STATUS_CONTINUE) {
    const PrinterCondition condition =
        refusedByScheduler() ? PrinterCondition::WriteFault : PrinterCondition::Refused;
    cancelJob();
    return condition;
  }
  if (!raw_) {
    pages_ = PageLayoutDocument::open(layout_, media_, jobTitle(),
                                      [this](std::string_view bytes) { return send(bytes); });
    if (!pages_) {
      cancelJob();
      return PrinterCondition::Refused;
    }
  }
  return std::nullopt;
}

const char* CupsPrinter::documentFormat() const {
  return raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF;
}

const char* CupsPrinter::jobTitle() const {
  return title_.empty() ? kDefaultTitle : title_.c_str();
}

// The destination's state as the scheduler reports it now, before a job is created, and for a
// queue that lays out pages, its default media. A stopped queue would hold the job and print it
// later, so it counts as a printer off line; so does a queue that has no way to turn the
// document into what its printer takes.
std::optional<PrinterCondition> CupsPrinter::destinationCondition() {
  DestPtr dest = namedDest(http_.get(), destination_.c_str());
  if (!dest) return PrinterCondition::Refused;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  if (state && std::atoi(state) == kStopped) return PrinterCondition::WriteFault;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::string_view(accepting) == "false") return PrinterCondition::NotReady;
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  if (auto condition = reasons ? conditionOfReasons(reasons) : std::nullopt) return condition;
  if (raw_) return std::nullopt;
  std::unique_ptr<cups_dinfo_t, DestInfoFree> info(cupsCopyDestInfo(http_.get(), dest.get()));
  if (!takesDocumentFormat(*dest, info.get())) return PrinterCondition::WriteFault;
  media_ = defaultMedia(*dest, info.get());
  return std::nullopt;
}

// Whether the queue lists the document's format among those it can print; a queue that does
// not say is left to refuse the document itself.
bool CupsPrinter::takesDocumentFormat(cups_dest_t& dest, cups_dinfo_t* info) {
  if (!info) return true;
  ipp_attribute_t* formats = cupsFindDestSupported(http_.get(), &dest, info, "document-format");
  return !formats || ippContainsString(formats, documentFormat());
}

// The user's own media option for the queue, else the queue's media-default.
const char* CupsPrinter::defaultMediaName(cups_dest_t& dest, cups_dinfo_t* info) {
  if (const char* chosen = cupsGetOption("media", dest.num_options, dest.options)) return chosen;
  ipp_attribute_t* queueDefault =
      info ? cupsFindDestDefault(http_.get(), &dest, info, "media") : nullptr;
  return queueDefault ? ippGetString(queueDefault, 0, nullptr) : nullptr;
}

// The sheet the queue prints on when a job names none (A4, Letter, Legal ...), found by its
// name: libcups' own lookup matches a PPD's sizes by their dimensions, and a PPD's A4 rounded to
// whole points falls back to Letter there. A4 when the queue says nothing.
MediaSize CupsPrinter::defaultMedia(cups_dest_t& dest, cups_dinfo_t* info) {
  const char* name = defaultMediaName(dest, info);
  pwg_media_t* named = name ? pwgMediaForPWG(name) : nullptr;
  if (!named && name) named = pwgMediaForLegacy(name);
  cups_size_t size{};
  if (named) {
    size.width = named->width;
    size.length = named->length;
  } else if (!info || !cupsGetDestMediaDefault(http_.get(), &dest, info, 0, &size)) {
    return MediaSize{};
  }
  return pointsOf(size);
}

// The job's own connection may be broken by now, so the cancel goes over a fresh one; a
// scheduler that has gone silent gets it when it answers again.
void CupsPrinter::cancelJob() {
  held_.clear();
  pages_.reset();
  if (job_ == 0) return;
  const bool silent = silent_;
  disconnect();
  pendingCancels_.add(destination_, job_);
  if (!silent && connect(timeouts_)) pendingCancels_.retry(http_.get());
  disconnect();
  job_ = 0;
  jobBytes_ = 0;
}

}  // namespace leafturn::host
