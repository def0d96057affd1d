// Renders a file of the printer channel's bytes (lines ending in CR LF, form feeds) to a PDF as
// a rendering queue gets it: one run a line, UTF-8 when the line is, else code page 437. Driven
// by bench/render-vs-texttopdf.py, which times it beside cups-filters' text filter.
//
// Usage: bench_render_pdf INPUT OUTPUT [WIDTH HEIGHT] (the page in points; A4 when left out)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "charset/Utf8.h"
#include "host/pages/PdfTextPrinter.h"

namespace {

using leafturn::TextEncoding;
using leafturn::host::MediaSize;
using leafturn::host::PdfTextPrinter;

// Feeds the input a line at a time, never holding more than one read of it beside one line.
bool feed(std::ifstream& input, PdfTextPrinter& printer) {
  std::string buffer(1 << 20, '\0');
  std::string line;
  while (input.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
         input.gcount() > 0) {
    std::string_view rest(buffer.data(), static_cast<std::size_t>(input.gcount()));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      line.append(rest.substr(0, end + 1));
      rest.remove_prefix(end + 1);
      const auto encoding = leafturn::isValidUtf8(line) ? TextEncoding::Utf8 : TextEncoding::Cp437;
      if (!printer.print(line, encoding)) return false;
      line.clear();
    }
    line.append(rest);
  }
  return printer.print(line, TextEncoding::Cp437);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  MediaSize media;
  if (argc == 5) media = {.widthPoints = std::atof(argv[3]), .heightPoints = std::atof(argv[4])};
  std::ifstream input(argv[1], std::ios::binary);
  std::FILE* output = std::fopen(argv[2], "wb");
  if (!input || output == nullptr) {
    std::perror("bench_render_pdf");
    return 1;
  }
  PdfTextPrinter printer(media, "bench", [output](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), output) == bytes.size();
  });
  const bool printed = feed(input, printer) && printer.finish();
  if (std::fclose(output) != 0 || !printed) {
    std::fprintf(stderr, "bench_render_pdf: the document could not be written\n");
    return 1;
  }
  return 0;
}
