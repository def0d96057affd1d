#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/CupsSandbox.h"

namespace leafturn::testing {

// A simulated driverless printer behind a private CUPS scheduler: ippeveprinter (with its own
// D-Bus daemon, which its DNS-SD client needs even with advertising off) on a free local port,
// and a queue "eve" made from it with the IPP Everywhere model, the scheduler's default
// destination. The scheduler's raw queue CupsSandbox::kQueue stays beside it, to show what a
// text printer would receive. The printer keeps every document it receives with the job's
// attributes.
//
//   if (auto why = DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
//   DriverlessSandbox printer({.format = DriverlessSandbox::Format::Pdf, .media = "A4"});
//
// Failures to start throw std::runtime_error. Every wait is bounded; the destructor stops every
// process it started and removes its folder.
class DriverlessSandbox {
 public:
  static constexpr const char* kQueue = "eve";

  enum class Format { Pdf, PwgRaster, Urf };
  struct Options {
    Format format = Format::Pdf;   // the only document format the printer accepts
    std::string media = "A4";      // the queue's default page size: "A4", "Letter", "Legal"
    bool twoSidedDefault = false;  // the printer can print both sides and the queue does so
    // More of the queue's defaults, as lpadmin's -o takes them ("number-up-default=2").
    std::vector<std::string> queueDefaults = {};
  };

  // A document as the printer received it.
  struct ReceivedJob {
    int id = 0;            // the printer's job id
    std::string name;      // job-name
    std::string sides;     // the sides the job asked for
    std::string format;    // the document's MIME type
    std::string document;  // path of the document's bytes
    int pdfs = 0;          // how many PDF documents follow one another in it
  };

  // A job as the scheduler reports it.
  struct ScheduledJob {
    std::string name;
    int state = 0;  // ipp_jstate_t
  };

  // One page of a received document.
  struct PrintedPage {
    std::string size;                // "595.28x841.89" in points (PDF), in pixels (raster)
    std::vector<std::string> lines;  // PDF: the text rows as pdftotext lays them out
    bool blank = false;              // raster: no pixel marked
  };

  // Empty when a sandbox can be started here; else why not (not root, a tool missing).
  static std::string whyUnavailable();

  explicit DriverlessSandbox(const Options& options);
  ~DriverlessSandbox();
  DriverlessSandbox(const DriverlessSandbox&) = delete;
  DriverlessSandbox& operator=(const DriverlessSandbox&) = delete;

  // For a child's environment: the scheduler, with no chosen destination beside its default.
  std::vector<std::string> environment() const { return cups_->environment(); }

  // True once the scheduler has no job pending or processing and the printer has kept every
  // document it was sent.
  bool waitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // The jobs the printer has finished, in order.
  std::vector<ReceivedJob> receivedJobs() const;
  // Every job the scheduler knows, finished or not, in order.
  std::vector<ScheduledJob> scheduledJobs() const;
  // The bytes of each job the raw queue printed, in job order.
  std::vector<std::string> rawJobs() const { return cups_->capturedJobs(); }
  // The pages of a received document: a PDF's as pdfinfo and pdftotext read them, a PWG raster's
  // as tests/support/raster_pages.py does.
  static std::vector<PrintedPage> printedPages(const std::string& document);

 private:
  static std::vector<PrintedPage> pdfPages(const std::string& document);
  static std::vector<PrintedPage> rasterPages(const std::string& document);
  void writeCaptureCommand() const;
  void writeBusConfiguration() const;
  void startBus();
  void startPrinter(const Options& options);
  bool printerAnswers() const;
  void makeQueue(const Options& options);
  bool queueHasItsModel() const;
  void administer(const std::vector<std::string>& arguments) const;
  void stop();

  std::unique_ptr<CupsSandbox> cups_;
  std::string root_;
  int port_ = 0;
  pid_t bus_ = -1;
  pid_t printer_ = -1;
};

}  // namespace leafturn::testing
