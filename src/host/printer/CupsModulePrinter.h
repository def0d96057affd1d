#pragma once

#include "devices/PrinterDevice.h"
#include "host/printer/CupsPrinter.h"

namespace leafturn::host {

// The CUPS printer as the module hands it to the program. The module carries a C++ runtime of
// its own, so no exception may unwind from it into the program's frames: every call ends here.
// The CUPS printer throws nothing of its own; what the C++ library may throw (std::bad_alloc)
// ends the process here, as it does anywhere in the program, which catches none of it.
class CupsModulePrinter final : public PrinterDevice {
 public:
  CupsModulePrinter(CupsTimeouts timeouts, PageLayoutSource pages, CupsStop stop);

  bool open() noexcept override;
  bool countsCharacters() const noexcept override;
  int columnsOf(char32_t character) const noexcept override;
  PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) noexcept override;
  void markPageEnd() noexcept override;
  void nameJobs(std::string_view title) noexcept override;
  std::optional<PrinterCondition> endJob() noexcept override;
  std::optional<LostJob> lostJob(int count) noexcept override;
  void cancelJob() noexcept override;
  void close() noexcept override;

 private:
  CupsPrinter printer_;
};

}  // namespace leafturn::host
