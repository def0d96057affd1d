#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/PagePrinter.h"
#include "dialogue/ScreenTexts.h"
#include "host/files/LinuxFileSystem.h"
#include "integration/faultmatrix/InjectedFaultFileSystem.h"
#include "support/CaseName.h"
#include "support/TempTree.h"
#include "textio/BreakRequested.h"
#include "unit/dialogue/DialogueRig.h"

namespace leafturn::testing {
namespace {

using namespace texts;

// The program over a temporary tree of the real Linux file system.
struct TreeRig {
  TempTree tree;
  BasicDialogueRig<InjectedFaultFileSystem> rig;
};

// Answers for one document with the default page length and no page numbers, printed in full.
const std::initializer_list<std::string_view> kPrintItAll = {"", "", "", "", "", "n"};

std::string withoutBytes(std::string text, std::string_view dropped) {
  std::erase_if(text, [&](char c) { return dropped.find(c) != std::string_view::npos; });
  return text;
}

std::string sortedBytes(std::string text) {
  std::sort(text.begin(), text.end());
  return text;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's own binary: NULs, control bytes and bytes above 0x7F. Every byte of it up to
// the first 0x1A reaches the printer once, apart from the NULs the reader drops and the line
// ends it turns into CR LF; nothing after the 0x1A is sent.
TEST(BadInput, TheProgramsOwnBinaryIsPrintedWholeUpToItsFirstEndOfTextByte) {
  TreeRig r;
  std::filesystem::create_symlink(LEAFTURN_BINARY, r.tree.path("PROGRAM"));
  r.rig.answer({"n", "PROGRAM"});
  r.rig.answer(kPrintItAll);
  EXPECT_EQ(r.rig.run(), 0);
  EXPECT_FALSE(r.rig.stoppedByFault());
  EXPECT_TRUE(r.rig.showed(answered(kAnotherDocument, "n")));

  std::string data = fileBytes(LEAFTURN_BINARY);
  ASSERT_NE(data.find('\x1A'), std::string::npos);
  data.resize(data.find('\x1A'));
  const std::string_view lineBytes("\r\n\f\0", 4);
  EXPECT_EQ(sortedBytes(withoutBytes(r.rig.device.bytes, lineBytes)),
            sortedBytes(withoutBytes(data, lineBytes)));
  EXPECT_EQ(r.rig.device.bytes.find('\0'), std::string::npos);
  EXPECT_EQ(r.rig.fs.openFiles, 0);
}

// 100 MB of one line: the reader gives up at the line's 32768th byte with fault 5 instead of
// holding the line; the handler waits at "? " and the dialogue starts over.
TEST(BadInput, AHundredMegabytesWithoutALineEndFaultAtTheLinesLimitAndStartOver) {
  TreeRig r;
  {
    std::ofstream out(r.tree.path("BIG.TXT"), std::ios::binary);
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << chunk;
  }
  ASSERT_EQ(std::filesystem::file_size(r.tree.path("BIG.TXT")), 100u << 20);
  r.rig.answer({"n", "BIG.TXT", "", "", "", "", "", "n", ""});
  EXPECT_EQ(r.rig.run(), 0);
  EXPECT_FALSE(r.rig.stoppedByFault());
  EXPECT_TRUE(showedInOrder(
      r.rig.transcript(), {std::string(kPrintingOdd), "?", "", answered(kDirectoryQuestion, "n")}));
  EXPECT_GE(r.rig.fs.bytesRead, 32768u);
  EXPECT_LT(r.rig.fs.bytesRead, 32768u + HostFileSystem::kMaxRead);
  EXPECT_EQ(r.rig.device.bytes, "");
  EXPECT_EQ(r.rig.fs.openFiles, 0);
}

// Every NUL is dropped, so the file is one empty line.
TEST(BadInput, AFileOfNulBytesIsOneEmptyLine) {
  TreeRig r;
  { std::ofstream(r.tree.path("NULS.BIN")); }
  std::filesystem::resize_file(r.tree.path("NULS.BIN"), 4 << 20);
  r.rig.answer({"n", "NULS.BIN"});
  r.rig.answer(kPrintItAll);
  EXPECT_EQ(r.rig.run(), 0);
  EXPECT_FALSE(r.rig.stoppedByFault());
  EXPECT_EQ(r.rig.device.bytes, kEmptyLine + kFormFeedLine + kFormFeedLine);
}

// A printer that cuts the file being printed to nothing when the first line arrives.
class TruncatingPrinter : public PrinterDevice {
 public:
  explicit TruncatingPrinter(std::filesystem::path file) : file_(std::move(file)) {}

  bool open() override { return true; }
  bool countsCharacters() const override { return false; }
  int columnsOf(char32_t) const override { return 1; }
  PrinterWrite write(std::span<const std::uint8_t> run, TextEncoding) override {
    for (std::uint8_t byte : run) {
      bytes.push_back(static_cast<char>(byte));
      if (byte == '\n' && !truncated_) {
        std::filesystem::resize_file(file_, 0);
        truncated_ = true;
      }
    }
    return {run.size(), std::nullopt};
  }
  void markPageEnd() override {}
  void nameJobs(std::string_view) override {}
  std::optional<PrinterCondition> endJob() override { return std::nullopt; }
  void cancelJob() override {}
  void close() override {}

  std::string bytes;

 private:
  std::filesystem::path file_;
  bool truncated_ = false;
};

std::string lineName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "L%06d", number);
  return name;
}

// The bytes already read are printed; then the data ends where the file now ends, with no
// fault, no byte that was never in the file, and the pass-end form feed. The second pass opens
// the empty file. The file is far longer than a load.
TEST(BadInput, AFileTruncatedWhileItIsReadEndsThePassWhereTheFileNowEnds) {
  TempTree tree;
  constexpr int kLines = 200000;
  std::string text;
  for (int i = 1; i <= kLines; ++i) text += lineName(i) + "\r\n";
  tree.write("DOC.TXT", text);

  host::LinuxFileSystem host;
  TextFileReader files(host);
  TruncatingPrinter device(tree.path("DOC.TXT"));
  PrinterChannel printer(device);
  PagePrinter pages(files, printer);
  const JobSettings settings{"DOC.TXT", 60, "N"};
  files.open("DOC.TXT", 1);
  pages.printOddPages(settings);
  files.close(1);

  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = device.bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    std::string line = device.bytes.substr(start, end - start);
    if (line != "\f") lines.push_back(line);
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), kLines / 2u) << "the truncation cut the pass short";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Pages of 60 lines, every other one printed.
    const std::string expected = lineName(static_cast<int>(i / 60 * 120 + i % 60 + 1));
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i], expected) << i;
    } else {
      EXPECT_EQ(expected.substr(0, lines[i].size()), lines[i]) << "a piece of the last line";
    }
  }
  EXPECT_TRUE(device.bytes.ends_with(kFormFeedLine));

  device.bytes.clear();
  files.open("DOC.TXT", 1);
  pages.printEvenPages(settings);
  files.close(1);
  EXPECT_EQ(device.bytes, kFormFeedLine);
}

struct FullLengthCase {
  const char* name;
  std::string typed;
  std::string printed;
  std::vector<std::string> rows;
};

void PrintTo(const FullLengthCase& c, std::ostream* out) {
  *out << c.name;
}

// Names of 255 typed bytes, the entry's limit. ".." components keep the qualified name short.
std::vector<FullLengthCase> fullLengthNames() {
  std::string up;
  for (int i = 0; i < 36; ++i) up += "SUB\\..\\";
  const std::string existing = up + "DOC";
  const std::string missing = up + "NOF";
  const std::string tooLong(255, 'A');
  return {
      {.name = "an existing file",
       .typed = existing,
       .printed = printed("hello") + kFormFeedLine + kFormFeedLine,
       .rows = {answered(kAnotherDocument, "n")}},
      // The name does not fit behind the six blanks, so it starts a new row and wraps.
      {.name = "a missing file",
       .typed = missing,
       .printed = "",
       .rows = {"", missing.substr(0, 80), missing.substr(80, 80), missing.substr(160, 80),
                missing.substr(240) + std::string(kDoesNotExist) + "?", "",
                answered(kDirectoryQuestion, "n")}},
      // The 256th byte beeps; the 255 that stay qualify to more than 128 bytes.
      {.name = "a name too long once qualified",
       .typed = tooLong + "A",
       .printed = "",
       .rows = {"?", "", answered(kDirectoryQuestion, "n")}},
  };
}

class FullLengthName : public ::testing::TestWithParam<FullLengthCase> {};

TEST_P(FullLengthName, TypedIntoTheFileNameQuestion) {
  const FullLengthCase& c = GetParam();
  ASSERT_GE(c.typed.size(), 255u) << "a name of the entry's full length";
  TreeRig r;
  r.tree.write("DOC", "hello\r\n");
  r.rig.answer({"n"});
  r.rig.keys.typeSlowly(c.typed + "\r");
  r.rig.answer(c.printed.empty() ? std::initializer_list<std::string_view>{"", "n", ""}
                                 : kPrintItAll);
  EXPECT_EQ(r.rig.run(), 0);
  EXPECT_FALSE(r.rig.stoppedByFault());
  EXPECT_TRUE(showedInOrder(r.rig.transcript(), c.rows));
  EXPECT_EQ(r.rig.device.bytes, c.printed);
  EXPECT_EQ(r.rig.screen.bells, c.typed.size() > 255 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BadInput, FullLengthName, ::testing::ValuesIn(fullLengthNames()),
                         CaseNamed());

// What the entry becomes for each character code typed between "AB", Left and "C": from the
// cursor on the B, a typed character overwrites the B and the C follows it.
struct Typed {
  std::string entry;
  int bells = 0;
};

Typed afterKey(std::uint8_t code) {
  static const std::map<std::uint8_t, Typed> editingKeys = {
      {0x02, {"CB"}},         // word left to the A
      {0x05, {"AC"}},         // erases the B
      {0x06, {"ABC"}},        // word right to the end
      {0x07, {"AC", 1}},      // beep
      {0x08, {"C"}},          // removes the A
      {0x09, {"A       C"}},  // blanks up to position 8, over the B
      {0x0A, {"AC"}},         // nothing
      {0x0B, {"CB"}},         // home
      {0x0C, {"AC", 1}},      // beep
      {0x0D, {"AB"}},         // Enter ends the entry
      {0x0E, {"ABC"}},        // end
      {0x12, {"ACB"}},        // insert mode
      {0x14, {"AC"}},         // nothing
      {0x15, {"C"}},          // empties the entry
      {0x1B, {"C"}},          // empties the entry
      {0x1C, {"ABC"}},        // right
      {0x1D, {"CB"}},         // left
      {0x1E, {"AC", 1}},      // beep
      {0x1F, {"AC", 1}},      // beep
  };
  auto found = editingKeys.find(code);
  if (found != editingKeys.end()) return found->second;
  return {std::string("A") + static_cast<char>(code) + "C"};
}

// "Code0x41" for the character code 0x41.
std::string codeName(const ::testing::TestParamInfo<int>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "Code0x%02X", static_cast<unsigned>(info.param));
  return name;
}

class CharacterCode : public ::testing::TestWithParam<int> {};

// Every character code typed into an entry: it stands on the screen as its glyph, or the key
// does what its key table says. Ctrl-C is the break key.
TEST_P(CharacterCode, TypedIntoAnEntryStandsAsItsGlyphOrEditsAsItsKeySays) {
  const int code = GetParam();
  FakeScreenDevice screen;
  FakeKeyboard keys;
  Console console(screen);
  KeyboardInput input(console, keys);
  keys.typeSlowly("AB")
      .press(ExtendedKey::Left)
      .typeSlowly(std::string(1, static_cast<char>(code)) + "C\r");
  if (code == ',') keys.type("ok\r");  // the refused entry is asked again
  if (code == 0x03) {
    EXPECT_THROW(input.readText("", InputForm{}), BreakRequested);
    console.refresh();
    EXPECT_EQ(screen.row(1).substr(0, 9), "AB*Break*");
    return;
  }
  const Typed expected = afterKey(static_cast<std::uint8_t>(code));
  const std::string answer = input.readText("", InputForm{});
  console.refresh();
  const std::string row = screen.row(1);
  EXPECT_EQ(row.substr(0, expected.entry.size()), expected.entry);
  EXPECT_EQ(row.find_last_not_of(' ') + 1, expected.entry.find_last_not_of(' ') + 1);
  EXPECT_EQ(screen.bells, expected.bells);
  if (code == ',') {
    EXPECT_TRUE(screen.row(3).starts_with("Redo from start"));
    EXPECT_EQ(answer, "ok");
  } else {
    // Blanks are trimmed from the item; a double quote inside it is an ordinary byte.
    EXPECT_EQ(answer, expected.entry.substr(0, expected.entry.find_last_not_of(' ') + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CharacterCode, ::testing::Range(0x01, 0x100), codeName);

}  // namespace
}  // namespace leafturn::testing
