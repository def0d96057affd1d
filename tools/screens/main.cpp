// leafturn-screens: renders the screens of one document, a missing file and a missing printer as
// SVG pictures into the folder given (the project's docs/), and the picture of the two passes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "SchemePicture.h"
#include "ScreenTour.h"
#include "support/CupsSandbox.h"

namespace {

using leafturn::testing::CupsSandbox;

bool isCharacterDevice(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// Prints into a private CUPS queue, so that no real printer gets the sample pages.
void walkWithCapturedPrinter(const std::string& folder) {
  CupsSandbox cups;
  leafturn::tools::ScreenTour tour(folder, cups.environment());
  tour.walkOneDocument();
  tour.missingFile();
  if (!cups.waitUntilIdle()) throw std::runtime_error("the private CUPS queue did not finish");
  const auto jobs = cups.capturedJobs();
  std::cout << "printer: " << jobs.size() << " jobs";
  for (const auto& job : jobs) std::cout << ", " << job.size() << " bytes";
  std::cout << '\n';
  // A scheduler without any queue, and no printer device: the program finds no printer.
  if (isCharacterDevice("/dev/lp0") || isCharacterDevice("/dev/usb/lp0")) {
    std::cout << "note: a printer device is present; the no-printer screen is not taken\n";
    return;
  }
  cups.removeQueue();
  tour.noPrinter(cups.environment());
}

// Needs no printer: the sheets come from the program's page printer writing into memory.
void drawScheme(const std::string& folder) {
  const std::filesystem::path file = std::filesystem::path(folder) / "scheme.svg";
  std::ofstream(file, std::ios::binary) << leafturn::tools::renderSchemeSvg();
  std::cout << file.string() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: leafturn-screens <folder for the pictures>\n";
    return 2;
  }
  try {
    drawScheme(argv[1]);
    if (const std::string why = CupsSandbox::whyUnavailable(); !why.empty()) {
      std::cout << "note: no private CUPS queue here (" << why << ").\n"
                << "note: the walk through a document prints, so it is only taken with a private "
                << "CUPS queue; the pictures of it are left as they are.\n";
      leafturn::tools::ScreenTour(argv[1], {}).missingFile();
      return 0;
    }
    walkWithCapturedPrinter(argv[1]);
  } catch (const std::exception& failure) {
    std::cerr << "leafturn-screens: " << failure.what() << '\n';
    return 1;
  }
}
