#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SampleTree.h"
#include "support/PtyHarness.h"

namespace leafturn::tools {

// Runs the real program in the pseudo-terminal through the dialogue and saves the screen at each
// step as docs/<name>.svg. Every step first waits for the exact row it expects, so a picture is
// only written when the program really showed it; a step that does not come throws.
class ScreenTour {
 public:
  ScreenTour(std::filesystem::path outputFolder, std::vector<std::string> environment);

  // One whole document: listing, file, lines per page, page numbers, both waits, the end.
  void walkOneDocument();
  // A file name that names no file.
  void missingFile();
  // No printer anywhere: the odd-page pass faults at its first line.
  void noPrinter(std::vector<std::string> environment);

 private:
  testing::PtyOptions options(std::vector<std::string> environment) const;
  void expectRow(testing::PtyHarness& harness, int row, const std::string& text) const;
  void save(testing::PtyHarness& harness, const std::string& name, const std::string& title);
  // Waits for the prompt, types the answer, saves the screen with it (unless `name` is empty),
  // then presses Enter.
  void answer(testing::PtyHarness& harness, int row, const std::string& prompt,
              const std::string& typed, const std::string& name, const std::string& title);
  void finish(testing::PtyHarness& harness) const;

  std::filesystem::path outputFolder_;
  std::vector<std::string> environment_;
  SampleTree tree_;
};

}  // namespace leafturn::tools
