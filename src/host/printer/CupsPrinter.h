#pragma once

#include <cups/cups.h>
#include <cups/http.h>

#include <cstddef>
#include <memory>
#include <string>

#include "devices/PrinterDevice.h"
#include "host/pages/PdfTextPrinter.h"
#include "host/printer/CupsTimeouts.h"
#include "host/printer/PageLayoutDocument.h"
#include "host/printer/PendingCancels.h"

namespace leafturn::host {

// The CUPS scheduler's default destination: a job opens at the first byte after a job boundary
// and is handed over at the next boundary. A raw destination gets the bytes unchanged, held and
// sent in large pieces; what is held goes out at every job boundary and before a condition is
// reported. Any other queue (a driver's or a driverless printer's) gets one PDF document per job,
// laid out here one program page per sheet side on the queue's default media, each page sent as
// soon as it is finished; such a device counts the characters of a UTF-8 line. libcups never
// writes to the terminal or asks for a password here; its failures become printer conditions.
// Each job has its own connection, which gives up when the scheduler takes or sends nothing for
// a while. The pages are laid out by the page layout module, which `pages` loads at the first
// rendering job; a module that cannot be used refuses the job.

class CupsPrinter final : public PrinterDevice {
 public:
  explicit CupsPrinter(CupsTimeouts timeouts = {}, PageLayoutSource pages = {});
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
  void cancelJob() override;
  void close() override;

 private:
  bool connect(CupsTimeouts timeouts);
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

  struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
  };

  CupsTimeouts timeouts_;
  PageLayoutSource layout_;
  std::unique_ptr<http_t, HttpClose> http_;
  bool silent_ = false;  // the scheduler took or sent nothing for the timeout on this connection
  std::string destination_;
  bool raw_ = true;    // the destination prints the bytes as they are
  std::string title_;  // UTF-8
  int job_ = 0;
  std::size_t jobBytes_ = 0;                         // bytes of the job the scheduler has taken
  http_status_t sendStatus_ = HTTP_STATUS_CONTINUE;  // what the scheduler said to the last send
  bool sendFailed_ = false;                          // a send of the open job failed
  PendingCancels pendingCancels_;
  std::string held_;                           // bytes of a raw job not yet sent
  MediaSize media_;                            // a rendering queue's default sheet
  std::unique_ptr<PageLayoutDocument> pages_;  // the open job's document, when laid out here
  bool pageEnd_ = false;                       // the next write begins with a page end
};

}  // namespace leafturn::host
