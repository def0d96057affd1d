#pragma once

#include <cups/http.h>

#include <cstddef>
#include <memory>
#include <string>

#include "devices/PrinterDevice.h"
#include "host/printer/CupsTimeouts.h"
#include "host/printer/PlainTextEncoder.h"

namespace leafturn::host {

// The CUPS scheduler's default destination: a job opens at the first byte after a job boundary
// and is handed over at the next boundary. A raw queue gets the bytes unchanged; any other queue
// (a driver's or a driverless printer's) gets them as a UTF-8 text document laid out one program
// page per sheet side. The bytes are held and sent in large pieces; what is held goes out at
// every job boundary and before a condition is reported. libcups never writes to the terminal or
// asks for a password here; its failures become printer conditions. Each job has its own
// connection, which gives up when the scheduler takes or sends nothing for a while.

class CupsPrinter final : public PrinterDevice {
 public:
  explicit CupsPrinter(CupsTimeouts timeouts = {});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool open() override;
  bool countsCharacters() const override;
  int columnsOf(char32_t character) const override;
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) override;
  void nameJobs(std::string_view title) override;
  std::optional<PrinterCondition> endJob() override;
  void cancelJob() override;
  void close() override;

 private:
  bool connect();
  void disconnect();
  std::optional<PrinterCondition> startJob();
  std::optional<PrinterCondition> startDocument();
  std::optional<PrinterCondition> destinationCondition();
  const char* jobTitle() const;
  bool sendHeld();
  void finishJob();
  PrinterWrite failedWrite();

  struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
  };

  CupsTimeouts timeouts_;
  std::unique_ptr<http_t, HttpClose> http_;
  bool silent_ = false;  // the scheduler took or sent nothing for the timeout on this connection
  std::string destination_;
  bool raw_ = true;    // the destination prints the bytes as they are
  std::string title_;  // UTF-8
  int job_ = 0;
  std::size_t jobBytes_ = 0;  // bytes of the job the scheduler has taken
  std::string held_;          // bytes of the job not yet sent
  PlainTextEncoder text_;
};

}  // namespace leafturn::host
