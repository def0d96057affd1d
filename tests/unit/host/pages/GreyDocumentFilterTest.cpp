#include "host/pages/GreyDocumentFilter.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "host/pages/FilteredPdfSurface.h"
#include "host/pages/Flate.h"
#include "host/pages/GlyphPainter.h"
#include "host/pages/PageGeometry.h"
#include "host/pages/TextCarriage.h"
#include "support/CommandOutput.h"

namespace leafturn::host {
namespace {

using testing::commandOutput;

// The document through a filter, handed to it `piece` bytes at a time.
std::string filtered(std::string_view document, std::size_t piece = 0) {
  if (piece == 0) piece = document.size() + 1;
  GreyDocumentFilter filter;
  std::string out;
  for (std::size_t at = 0; at < document.size(); at += piece) {
    filter.take(document.substr(at, piece), out);
  }
  filter.finish(out);
  return out;
}

using Page = std::function<void(cairo_t*)>;

// The document Cairo writes for the pages; its content streams uncompressed when `uncompressed`,
// as the page layout asks for them.
std::string cairoDocument(const std::vector<Page>& pages, bool uncompressed) {
  std::string pdf;
  const cairo_write_func_t write = [](void* closure, const unsigned char* data,
                                      unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = uncompressed
                                 ? filteredPdfSurface(write, &pdf, 300, 200)
                                 : cairo_pdf_surface_create_for_stream(write, &pdf, 300, 200);
  cairo_t* cairo = cairo_create(surface);
  cairo_select_font_face(cairo, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, 12);
  for (const Page& page : pages) {
    page(cairo);
    cairo_show_page(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pdf;
}

void text(cairo_t* cairo, const char* words, double y) {
  cairo_move_to(cairo, 20, y);
  cairo_show_text(cairo, words);
}

// Black text, a grey box stroked and one filled: grey alone.
const Page kGreyPage = [](cairo_t* cairo) {
  text(cairo, "grey page", 40);
  cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
  cairo_rectangle(cairo, 20, 60, 100, 30);
  cairo_stroke(cairo);
  cairo_rectangle(cairo, 20, 100, 50, 30);
  cairo_fill(cairo);
};
// Black text beside a red box.
const Page kColourPage = [](cairo_t* cairo) {
  cairo_set_source_rgb(cairo, 0, 0, 0);
  text(cairo, "red page", 40);
  cairo_set_source_rgb(cairo, 1, 0, 0);
  cairo_rectangle(cairo, 20, 60, 100, 30);
  cairo_fill(cairo);
};
// Grey text painted half through: a form of its own, with its own group.
const Page kGroupPage = [](cairo_t* cairo) {
  cairo_push_group(cairo);
  cairo_set_source_rgb(cairo, 0.25, 0.25, 0.25);
  text(cairo, "group page", 40);
  cairo_pop_group_to_source(cairo);
  cairo_paint_with_alpha(cairo, 0.5);
};

const std::vector<Page> kPages = {kGreyPage, kColourPage, kGroupPage};

// A document in a file of its own, read back with poppler's tools.
class DocumentFile {
 public:
  explicit DocumentFile(const std::string& pdf) {
    char name[] = "/tmp/leafturn-grey-XXXXXX";
    const int fd = mkstemp(name);
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << pdf;
  }
  ~DocumentFile() { std::remove(path_.c_str()); }
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  std::string text() const { return commandOutput("pdftotext " + path_ + " -"); }
  // Every page as a grey picture (PGM), one after another.
  std::string pictures() const { return commandOutput("pdftoppm -r 50 -gray " + path_); }
  std::string errors() const { return commandOutput("pdfinfo " + path_ + " 2>&1 >/dev/null"); }

 private:
  std::string path_;
};

// What is wrong with the document's layout: a cross-reference entry that is not at its object,
// the table not where startxref says, a stream whose length does not end at its endstream.
std::vector<std::string> layoutFaults(const std::string& pdf) {
  std::vector<std::string> faults;
  std::smatch found;
  if (!std::regex_search(pdf, found, std::regex("startxref\\s+(\\d+)\\s+%%EOF\\s*$"))) {
    return {"no startxref at the end"};
  }
  const std::size_t table = std::stoul(found[1]);
  std::smatch header;
  const std::string atTable = pdf.substr(table, 40);
  if (!std::regex_search(atTable, header, std::regex("^xref\\s+0 (\\d+)\\s*?\n"))) {
    return {"no table at " + std::to_string(table)};
  }
  const std::size_t entries = table + header[0].length();
  for (int object = 1; object < std::stoi(header[1]); ++object) {
    const std::string entry = pdf.substr(entries + 20 * static_cast<std::size_t>(object), 20);
    if (entry[17] != 'n') continue;
    const std::string start = std::to_string(object) + " 0 obj";
    if (pdf.compare(std::stoul(entry.substr(0, 10)), start.size(), start) != 0) {
      faults.push_back("object " + std::to_string(object) + " not at its offset");
    }
  }
  const std::regex stream("/Length (\\d+)( 0 R)?[^]*?stream\r?\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator();
       ++it) {
    std::size_t length = std::stoul((*it)[1]);
    if ((*it)[2].matched) {
      std::smatch value;
      const std::string object = "\n" + (*it)[1].str() + " 0 obj\\s+(\\d+)\\s+endobj";
      if (!std::regex_search(pdf, value, std::regex(object))) {
        faults.push_back("no length object " + (*it)[1].str());
        continue;
      }
      length = std::stoul(value[1]);
    }
    const std::size_t end = static_cast<std::size_t>(it->position() + it->length()) + length;
    if (pdf.compare(end, 10, "\nendstream") != 0 && pdf.compare(end, 11, "\r\nendstream") != 0) {
      faults.push_back("a stream's length misses its end at " + std::to_string(end));
    }
  }
  return faults;
}

// Every compressed stream's data inflated, in order, but the font's.
std::vector<std::string> contents(const std::string& pdf) {
  std::vector<std::string> out;
  Flate flate;
  const std::regex stream(
      "<< /Length \\d+ 0 R\\s+/Filter /FlateDecode((?!/Length1)[^])*?>>\\s*stream\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator();
       ++it) {
    const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
    std::string data;
    const std::size_t end = pdf.find("\nendstream", start);
    if (flate.inflate(std::string_view(pdf).substr(start, end - start), data)) out.push_back(data);
  }
  return out;
}

int count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(GreyDocumentFilterTest, CairosGreysBecomeDeviceGrayAndThePagesLookTheSame) {
  const std::string original = cairoDocument(kPages, false);
  const std::string grey = filtered(cairoDocument(kPages, true));
  EXPECT_EQ(layoutFaults(original), std::vector<std::string>{});
  EXPECT_EQ(layoutFaults(grey), std::vector<std::string>{});
  const std::vector<std::string> streams = contents(grey);
  ASSERT_GE(streams.size(), 4u);  // three pages, the form
  std::string all;
  for (const std::string& stream : streams) all += stream;
  EXPECT_EQ(count(all, "\\b0 g\\b"), 2) << all;  // the text of the first two pages
  EXPECT_EQ(count(all, "\\b0.5 g\\b"), 1) << all;
  EXPECT_EQ(count(all, "\\b0.5 G\\b"), 1) << all;
  EXPECT_EQ(count(all, "\\b0.25 g\\b"), 1) << all;
  EXPECT_EQ(count(all, "\\b1 0 0 rg\\b"), 1) << "the red stays";
  EXPECT_EQ(count(all, "\\b(\\S+) \\1 \\1 (rg|RG)\\b"), 0) << all;
  // The grey page's group and the form's are DeviceGray; the red page's stays, and so does the
  // page that paints the form, as a form may paint anything.
  EXPECT_EQ(count(grey, "/CS /DeviceGray"), 2);
  EXPECT_EQ(count(grey, "/CS /DeviceRGB"), 2);

  const DocumentFile before(original);
  const DocumentFile after(grey);
  EXPECT_EQ(after.errors(), "");
  EXPECT_EQ(after.text(), before.text());
  EXPECT_NE(after.text().find("grey page"), std::string::npos);
  EXPECT_EQ(after.pictures(), before.pictures());
}

// The program's own pages, drawn by its painter: overstrike, underlines, right-to-left text,
// a wide character and one no font has (a box).
std::vector<Page> programPages() {
  static std::vector<PrintedSheet> sheets;
  sheets.clear();
  TextCarriage carriage([](const PrintedSheet& sheet) {
    sheets.push_back(sheet);
    return true;
  });
  carriage.print(
      "plain text\r\nb\bbo\bol\bld\bd _\bu_\bn_\bd_\be_\br\r\n"
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE6\xBC\xA2 \xF4\x8F\xBF\xBD\r\n\f"
      "second page\r\n",
      TextEncoding::Utf8);
  carriage.finish();
  std::vector<Page> pages;
  for (const PrintedSheet& sheet : sheets) {
    pages.push_back([&sheet](cairo_t* cairo) {
      const MediaSize media{300, 200};
      GlyphPainter::create(cairo)->drawSheet(sheet,
                                             PageGeometry::forSheet(media, sheet.lines.size()));
    });
  }
  return pages;
}

TEST(GreyDocumentFilterTest, TheProgramsPagesLookAsCairoDrewThem) {
  const std::vector<Page> pages = programPages();
  ASSERT_EQ(pages.size(), 2u);
  const std::string original = cairoDocument(pages, false);
  const std::string grey = filtered(cairoDocument(pages, true));
  EXPECT_EQ(layoutFaults(grey), std::vector<std::string>{});
  EXPECT_EQ(count(grey, "/CS /DeviceGray"), 2);
  EXPECT_EQ(count(grey, "/DeviceRGB"), 0);
  const DocumentFile before(original);
  const DocumentFile after(grey);
  EXPECT_NE(after.text().find("plain text"), std::string::npos);
  EXPECT_EQ(after.text(), before.text());
  EXPECT_EQ(after.pictures(), before.pictures());
}

// A stream Cairo compressed itself is read as well: the same streams and groups come out either
// way (the length objects padded to the width of the lengths they came with).
TEST(GreyDocumentFilterTest, CompressedStreamsGiveTheSameStreams) {
  const std::string fromCompressed = filtered(cairoDocument(kPages, false));
  const std::string fromUncompressed = filtered(cairoDocument(kPages, true));
  EXPECT_EQ(layoutFaults(fromCompressed), std::vector<std::string>{});
  EXPECT_EQ(contents(fromCompressed), contents(fromUncompressed));
  EXPECT_EQ(count(fromCompressed, "/CS /DeviceGray"), count(fromUncompressed, "/CS /DeviceGray"));
  EXPECT_EQ(count(fromCompressed, "/CS /DeviceGray"), 2);
}

TEST(GreyDocumentFilterTest, PiecesOfAnySizeGiveTheSameDocument) {
  const std::string document = cairoDocument(kPages, true);
  const std::string whole = filtered(document);
  for (std::size_t piece : {1, 2, 7, 100, 4096}) {
    EXPECT_EQ(filtered(document, piece), whole) << piece << " bytes at a time";
  }
}

// Each page is handed on when it is finished: the filter holds back no object it has whole.
TEST(GreyDocumentFilterTest, HandsOnEachObjectOnceItIsWhole) {
  const std::string document = cairoDocument({kGreyPage}, true);
  const std::size_t pageEnd = document.find("endobj", document.find("/Type /Page")) + 6;
  GreyDocumentFilter filter;
  std::string out;
  filter.take(std::string_view(document).substr(0, pageEnd + 1), out);
  EXPECT_NE(out.find("/Type /Page"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 6), "endobj");
}

// A document cut anywhere goes out as far as the filter read it, then as it came.
TEST(GreyDocumentFilterTest, ACutDocumentGoesOutAsReadThenAsItCame) {
  const std::string document = cairoDocument(kPages, true);
  const std::string whole = filtered(document);
  for (std::size_t cut = 0; cut < document.size(); cut += 37) {
    const std::string out = filtered(std::string_view(document).substr(0, cut));
    std::size_t same = 0;
    while (same < out.size() && same < whole.size() && out[same] == whole[same]) ++same;
    const std::string rest = out.substr(same);
    ASSERT_LE(rest.size(), cut) << "cut at " << cut;
    EXPECT_EQ(document.compare(cut - rest.size(), rest.size(), rest), 0) << "cut at " << cut;
  }
}

// A stream that does not inflate passes as it came, and the rest is still rewritten.
TEST(GreyDocumentFilterTest, AStreamThatDoesNotInflatePassesAsItCame) {
  std::string document = cairoDocument(kPages, false);
  const std::size_t first = document.find("stream\n") + 7;
  document[first + 20] = static_cast<char>(document[first + 20] ^ 0x55);
  document[first + 21] = static_cast<char>(document[first + 21] ^ 0x55);
  const std::string broken = document.substr(0, document.find("endobj", first));
  const std::string grey = filtered(document);
  EXPECT_EQ(grey.compare(0, broken.size(), broken), 0);
  EXPECT_EQ(layoutFaults(grey), std::vector<std::string>{});
  EXPECT_EQ(count(grey, "/CS /DeviceGray"), 1) << "the form's";
}

// A document of the objects given, numbered from 1, each line ended by `eol`, with its
// cross-reference table (entries of 20 bytes either way) and trailer.
std::string handMadeDocument(const std::vector<std::string>& objects, const std::string& eol) {
  std::string pdf = "%PDF-1.4" + eol;
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj" + eol + objects[i] + eol + "endobj" + eol;
  }
  const std::size_t table = pdf.size();
  const std::string entryEnd = eol == "\r\n" ? eol : " " + eol;
  const std::string size = std::to_string(objects.size() + 1);
  pdf += "xref" + eol + "0 " + size + eol + "0000000000 65535 f" + entryEnd;
  for (std::size_t offset : offsets) {
    std::array<char, 24> entry{};
    std::snprintf(entry.data(), entry.size(), "%010zu 00000 n", offset);
    pdf += entry.data() + entryEnd;
  }
  return pdf + "trailer" + eol + "<< /Size " + size + " /Root 1 0 R >>" + eol + "startxref" + eol +
         std::to_string(table) + eol + "%%EOF" + eol;
}

// A document of another writer's layout: lengths in the dictionary, CR LF, a page's group
// DeviceGray once its content, read before it, is grey.
TEST(GreyDocumentFilterTest, ReadsDirectLengthsAndCrLf) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Length 31 >>\r\nstream\r\n0.5 0.5 0.5 rg 10 10 50 50 re f\r\nendstream",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 3 0 R\r\n"
      "   /Group << /S /Transparency /CS /DeviceRGB >> >>"};
  const std::string pdf = handMadeDocument(objects, "\r\n");
  ASSERT_EQ(layoutFaults(pdf), std::vector<std::string>{});
  const std::string grey = filtered(pdf);
  EXPECT_EQ(layoutFaults(grey), std::vector<std::string>{});
  EXPECT_NE(grey.find("/CS /DeviceGray"), std::string::npos);
  EXPECT_NE(grey.find("/Filter /FlateDecode"), std::string::npos);
  EXPECT_EQ(DocumentFile(grey).pictures(), DocumentFile(pdf).pictures());
}

// A document of one page whose content stream's length comes in the object after it, as Cairo
// writes it, that object giving the data's length and `lengthOff` more.
std::string documentWithContent(const std::string& content, long lengthOff) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
      "<< /Length 4 0 R >>\nstream\n" + content + "\nendstream",
      "   " + std::to_string(static_cast<long>(content.size()) + lengthOff),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 3 0 R >>"};
  return handMadeDocument(objects, "\n");
}

std::string repeatedText(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

struct StreamCase {
  std::string name;
  std::string content;
  long lengthOff = 0;
  // The content that comes out, deflated; none when the document passes as it came.
  std::optional<std::string> comesOut;
};

// A content stream deflated as it arrives gives the same document in pieces of any size, its
// operators and strings cut anywhere, however long it is; one that turns out not to be as Cairo
// writes it goes out as it would whole.
TEST(GreyDocumentFilterTest, StreamsDeflatedAsTheyArriveComeOutAsWhole) {
  const std::string line =
      "BT /f-0-0 1 Tf <01020304> Tj (a (nested) \\) rg) Tj ET "
      "0.25 0.25 0.25 RG 1 1 m 2 2 l S\n";
  const std::string greyLine =
      "BT /f-0-0 1 Tf <01020304> Tj (a (nested) \\) rg) Tj ET "
      "0.25 G 1 1 m 2 2 l S\n";
  const std::string image = "0.5 0.5 0.5 rg BI /W 1 /H 1 /CS /G /BPC 8 ID \xff EI Q";
  const std::vector<StreamCase> cases = {
      {"a grey", "0.5 0.5 0.5 rg 10 10 50 50 re f", 0, "0.5 g 10 10 50 50 re f"},
      {"a page longer than any piece", repeatedText(line, 3000), 0, repeatedText(greyLine, 3000)},
      {"a string that does not end", "0.5 0.5 0.5 rg (" + repeatedText(line, 3000), 0,
       "0.5 0.5 0.5 rg (" + repeatedText(line, 3000)},
      {"an inline image", image, 0, image},
      {"a string cut short", "0.5 0.5 0.5 rg (open", 0, "0.5 0.5 0.5 rg (open"},
      {"a length object that disagrees", "0.5 0.5 0.5 rg", 1, std::nullopt},
      {"endstream in a string", "(endstream endobj) Tj 0.5 0.5 0.5 rg", 0, std::nullopt},
  };
  for (const StreamCase& c : cases) {
    const std::string pdf = documentWithContent(c.content, c.lengthOff);
    const std::string whole = filtered(pdf);
    if (c.comesOut) {
      EXPECT_EQ(layoutFaults(whole), std::vector<std::string>{}) << c.name;
      const std::vector<std::string> streams = contents(whole);
      ASSERT_EQ(streams.size(), 1U) << c.name;
      EXPECT_EQ(streams[0].size(), c.comesOut->size()) << c.name;
      EXPECT_TRUE(streams[0] == *c.comesOut) << c.name;
    } else {
      EXPECT_TRUE(whole == pdf) << c.name;
    }
    for (std::size_t piece : {1, 5, 4096, 65536}) {
      EXPECT_TRUE(filtered(pdf, piece) == whole) << c.name << ", " << piece << " bytes at a time";
    }
  }
}

// What is no PDF the filter can read goes out as it came.
TEST(GreyDocumentFilterTest, WhatItCannotReadGoesOutAsItCame) {
  std::mt19937 random(7);
  std::string noise(10000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string document = cairoDocument({kGreyPage}, true);
  for (const std::string& input :
       {noise, std::string("plain text\nof two lines\n"), std::string("%PDF-1.5\n") + noise,
        std::string("1 0 obj\n<< /Length 5 0 R >>\nstream\n0 0 0 rg"),
        document.substr(0, document.find("endstream"))}) {
    EXPECT_EQ(filtered(input), input);
    EXPECT_EQ(filtered(input, 3), input);
  }
}

// Pieces deflate as one stream of their bytes in order, empty ones and ones that do not
// compress, past the room first made for the output, among them.
TEST(GreyDocumentFilterTest, PiecesDeflateAsTheirBytesInOrder) {
  std::mt19937 random(11);
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string text = "0.5 0.5 0.5 rg BT /f-0-0 1 Tf <0102> Tj ET\n";
  const std::vector<std::vector<std::string_view>> cases = {
      {}, {""}, {text}, {text, "", " g", text}, {noise}, {text, noise, " G", noise, text}};
  Flate flate;
  for (const std::vector<std::string_view>& pieces : cases) {
    std::string whole;
    for (const std::string_view piece : pieces) whole.append(piece);
    const std::optional<std::string> deflated = flate.deflated(pieces);
    ASSERT_TRUE(deflated.has_value());
    std::string inflated;
    ASSERT_TRUE(flate.inflate(*deflated, inflated)) << pieces.size() << " pieces";
    EXPECT_EQ(inflated, whole) << pieces.size() << " pieces";
  }
}

}  // namespace
}  // namespace leafturn::host
