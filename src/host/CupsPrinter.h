#pragma once

#include <cups/http.h>

#include <cstddef>
#include <string>

#include "textio/PrinterDevice.h"

namespace leafturn::host {

// The CUPS scheduler's default destination, fed as raw jobs: a job opens at the first byte after
// a job boundary and is handed over at the next boundary. libcups never writes to the terminal
// or asks for a password here; its failures become printer conditions. Each job has its own
// connection, which gives up when the scheduler takes or sends nothing for a while.
class CupsPrinter final : public PrinterDevice {
 public:
  CupsPrinter();
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool open() override;
  std::optional<PrinterCondition> write(std::uint8_t byte) override;
  void endJob() override;
  void cancelJob() override;
  void close() override;

 private:
  bool connect();
  void disconnect();
  std::optional<PrinterCondition> startJob();
  std::optional<PrinterCondition> startDocument();
  std::optional<PrinterCondition> destinationCondition() const;

  http_t* http_ = nullptr;
  bool silent_ = false;  // the scheduler took or sent nothing for the timeout on this connection
  std::string destination_;
  int job_ = 0;
  std::size_t jobBytes_ = 0;
};

}  // namespace leafturn::host
