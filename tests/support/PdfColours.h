#pragma once

#include <zlib.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/CommandOutput.h"

namespace leafturn::testing {

// How a PDF document sets its colours: the colour operators of its compressed streams (each with
// its operands, as "0 g" or "1 0 0 rg"), and the colour spaces of its transparency groups.
struct PdfColours {
  std::vector<std::string> operators;
  std::vector<std::string> groupSpaces;
};

inline std::string inflated(const std::string& data) {
  std::string out(data.size() * 8 + 1024, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK) {
    return "";
  }
  out.resize(size);
  return out;
}

inline PdfColours pdfColours(const std::string& pdf) {
  PdfColours colours;
  const std::regex stream("/Filter /FlateDecode((?!/Length1)[^])*?>>\\s*stream\r?\n");
  const std::regex colour("(^|\\s)((-?[\\d.]+\\s+){1,4}(g|G|rg|RG|k|K|sc|SC|scn|SCN))(?=\\s)");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator();
       ++it) {
    const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
    const std::string content = inflated(pdf.substr(start, pdf.find("endstream", start) - start));
    for (auto op = std::sregex_iterator(content.begin(), content.end(), colour);
         op != std::sregex_iterator(); ++op) {
      colours.operators.push_back(std::regex_replace((*op)[2].str(), std::regex("\\s+"), " "));
    }
  }
  const std::regex group("/S /Transparency[^>]*?/CS (/\\w+)");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), group); it != std::sregex_iterator();
       ++it) {
    colours.groupSpaces.push_back((*it)[1]);
  }
  return colours;
}

// Whether every pixel of the document's page pictures (poppler's, in colour) is a grey.
inline bool picturesAreGrey(const std::string& path) {
  const std::string pictures = commandOutput("pdftoppm -r 30 '" + path + "'");
  std::size_t at = 0;
  bool grey = !pictures.empty();
  // Each picture: "P6\nW H\n255\n" and its pixels.
  while (grey && at < pictures.size()) {
    int width = 0, height = 0, consumed = 0;
    if (std::sscanf(pictures.c_str() + at, "P6 %d %d 255%n", &width, &height, &consumed) != 2) {
      return false;
    }
    at += static_cast<std::size_t>(consumed) + 1;
    const std::size_t end = at + 3 * static_cast<std::size_t>(width) * height;
    for (; at + 2 < end && at + 2 < pictures.size(); at += 3) {
      grey = grey && pictures[at] == pictures[at + 1] && pictures[at + 1] == pictures[at + 2];
    }
  }
  return grey;
}

}  // namespace leafturn::testing
