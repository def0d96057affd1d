#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/CommandOutput.h"

namespace leafturn::testing {

// A word of a PDF page and its box, in points from the page's top left.
struct PdfWord {
  std::string text;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The words of a page (1 the first) of the PDF file at `path`, in the order pdftotext's word
// boxes give them.
inline std::vector<PdfWord> pdfWords(const std::string& path, int page) {
  const std::string number = std::to_string(page);
  std::istringstream html(
      commandOutput("pdftotext -bbox -f " + number + " -l " + number + " '" + path + "' -"));
  const auto attribute = [](const std::string& line, const std::string& name) {
    return std::stod(line.substr(line.find(name + "=\"") + name.size() + 2));
  };
  std::vector<PdfWord> words;
  for (std::string line; std::getline(html, line);) {
    if (line.find("<word") == std::string::npos) continue;
    const std::size_t start = line.find('>') + 1;
    words.push_back({.text = line.substr(start, line.find("</word>") - start),
                     .left = attribute(line, "xMin"),
                     .top = attribute(line, "yMin"),
                     .right = attribute(line, "xMax"),
                     .bottom = attribute(line, "yMax")});
  }
  return words;
}

}  // namespace leafturn::testing
