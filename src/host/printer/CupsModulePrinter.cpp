/*
 * Passes each call on to the one CupsPrinter it owns, which keeps the job, the connection and the
 * pending cancels; this layer adds only noexcept, so an exception from below ends in
 * std::terminate.
 */
#include "host/printer/CupsModulePrinter.h"

namespace leafturn::host {

// Not noexcept itself: an exception while printer_ is built is stopped by the noexcept entry that
// creates this object.
CupsModulePrinter::CupsModulePrinter(CupsTimeouts timeouts, PageLayoutSource pages, CupsStop stop)
    : printer_(timeouts, pages, stop) {}

bool CupsModulePrinter::open() noexcept {
  return printer_.open();
}

bool CupsModulePrinter::countsCharacters() const noexcept {
  return printer_.countsCharacters();
}

int CupsModulePrinter::columnsOf(char32_t character) const noexcept {
  return printer_.columnsOf(character);
}

PrinterWrite CupsModulePrinter::write(std::span<const std::uint8_t> bytes,
                                      TextEncoding encoding) noexcept {
  return printer_.write(bytes, encoding);
}

void CupsModulePrinter::markPageEnd() noexcept {
  printer_.markPageEnd();
}

void CupsModulePrinter::nameJobs(std::string_view title) noexcept {
  printer_.nameJobs(title);
}

std::optional<PrinterCondition> CupsModulePrinter::endJob() noexcept {
  return printer_.endJob();
}

std::optional<LostJob> CupsModulePrinter::lostJob(int count) noexcept {
  return printer_.lostJob(count);
}

void CupsModulePrinter::cancelJob() noexcept {
  printer_.cancelJob();
}

// The destructor of printer_ closes again, so an object destroyed without this call still tries to
// hand over its open job.
void CupsModulePrinter::close() noexcept {
  printer_.close();
}

}  // namespace leafturn::host
