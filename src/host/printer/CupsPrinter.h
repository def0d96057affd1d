#pragma once

#include <cups/cups.h>
#include <cups/http.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "devices/PrinterDevice.h"
#include "host/pages/PdfTextPrinter.h"
#include "host/printer/CupsStop.h"
#include "host/printer/CupsTimeouts.h"
#include "host/printer/PageLayoutDocument.h"
#include "host/printer/PendingCancels.h"

namespace leafturn::host {

// The CUPS scheduler's default destination: a job opens at the first byte after a job boundary
// and is handed over at the next boundary. A raw destination gets the bytes unchanged, held and
// sent in large pieces; what is held goes out at every job boundary and before a condition is
// reported. Any other queue (a driver's or a driverless printer's) gets one PDF document per job,
// laid out here one program page per sheet side on the queue's default media, each page sent as
// soon as it is finished; such a device counts the characters of a UTF-8 line. Every job of a run
// goes to one printer (a class's member chosen at the open) and asks for what the sheets of a
// pass need, whatever the queue's defaults. A job handed over is watched until the printer is
// done with it. libcups never
// writes to the terminal or asks for a password here; its failures become printer conditions.
// Each job has its own connection, which gives up when the scheduler takes or sends nothing for
// a while, or, once it has been silent for a moment, when the program is asked to stop. The
// pages are laid out by the page layout module, which `pages` loads at the first rendering job; a
// module that cannot be used refuses the job.

class CupsPrinter final : public PrinterDevice {
 public:
  explicit CupsPrinter(CupsTimeouts timeouts = {}, PageLayoutSource pages = {}, CupsStop stop = {});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool open() override;
  bool countsCharacters() const override;
  int columnsOf(char32_t character) const override;
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override;
  void markPageEnd() override;
  void nameJobs(std::string_view title) override;
  std::optional<PrinterCondition> endJob() override;
  std::optional<LostJob> lostJob(int count) override;
  void cancelJob() override;
  void close() override;

 private:
  bool connect(CupsTimeouts timeouts);
  static int keepWaiting(http_t* http, void* printer);
  bool keepWaiting();
  void disconnect();
  bool refusedByScheduler() const;
  std::optional<PrinterCondition> startJob();
  PrinterCondition creationCondition() const;
  std::optional<PrinterCondition> startDocument();
  std::optional<PrinterCondition> destinationCondition();
  bool takesDocumentFormat(cups_dest_t& dest, cups_dinfo_t* info);
  const char* defaultMediaName(cups_dest_t& dest, cups_dinfo_t* info);
  MediaSize defaultMedia(cups_dest_t& dest, cups_dinfo_t* info);
  const char* documentFormat() const;
  const char* jobTitle() const;
  bool send(std::string_view bytes);
  bool sendHeld();
  PrinterCondition sendCondition() const;
  PrinterCondition failureCondition() const;
  std::optional<PrinterCondition> finishJob();
  PrinterWrite failedWrite();
  void cancelLeftJobs();
  void chooseDestination(cups_dest_t& dest);
  void cancelFrom(std::size_t watched);

  struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
  };

  CupsTimeouts timeouts_;
  PageLayoutSource layout_;
  CupsStop stop_;
  std::unique_ptr<http_t, HttpClose> http_;
  bool silent_ = false;  // the scheduler took or sent nothing for the timeout on this connection
  double silenceLimit_ = 0;                            // this connection's timeout, in seconds
  std::chrono::steady_clock::time_point silentSince_;  // of the silence libcups last asked about
  std::chrono::steady_clock::time_point lastAsked_;
  std::string destination_;
  bool raw_ = true;          // the destination prints the bytes as they are
  bool monochrome_ = false;  // the destination offers print-color-mode=monochrome
  std::string title_;        // UTF-8
  int job_ = 0;
  std::size_t jobBytes_ = 0;                         // bytes of the job the scheduler has taken
  http_status_t sendStatus_ = HTTP_STATUS_CONTINUE;  // what the scheduler said to the last send
  bool sendFailed_ = false;                          // a send of the open job failed
  PendingCancels pendingCancels_;
  // The jobs handed over that the printer was not done with at the last look, oldest first, each
  // with its place among the jobs handed over (counted from 1).
  struct HandedOver {
    int job;
    int place;
  };
  std::vector<HandedOver> watched_;
  int handedOver_ = 0;
  std::string held_;                           // bytes of a raw job not yet sent
  MediaSize media_;                            // a rendering queue's default sheet
  std::unique_ptr<PageLayoutDocument> pages_;  // the open job's document, when laid out here
  bool pageEnd_ = false;                       // the next write begins with a page end
};

}  // namespace leafturn::host
