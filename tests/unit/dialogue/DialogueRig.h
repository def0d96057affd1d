#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PrinterBytes.h"
#include "dialogue/PrintJobDialogue.h"
#include "dialogue/TextIoLayer.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakeKeyboard.h"
#include "support/FakePrinterDevice.h"
#include "support/FakeProcessControl.h"
#include "support/FakeScreenDevice.h"
#include "textio/DirectoryLister.h"

namespace leafturn::testing {

// The whole program on fakes of the screen, keyboard, printer and process, over the given host
// file system (the in-memory fake unless a test needs another); one rig is one run of the
// process. `stringSpace` is the line reader's string space.
template <class FileSystem = FakeHostFileSystem>
struct BasicDialogueRig {
  explicit BasicDialogueRig(std::size_t stringSpace = TextFileReader::kDefaultStringSpace)
      : layer{Devices{screen, keys, fs, device, process},
              [this] {
                if (atKeyWait) atKeyWait();
              },
              stringSpace} {}

  // Types each answer followed by Enter, one answer per wait.
  void answer(std::initializer_list<std::string_view> answers) {
    for (std::string_view a : answers) keys.type(std::string(a) + "\r");
  }

  // Runs the program to its end and returns the exit status.
  int run() { return dialogue.run(); }

  // The rows the cursor has left, in order, with their trailing blanks removed.
  std::vector<std::string> transcript() const {
    std::vector<std::string> rows;
    for (std::string row : screen.completedLines) {
      row.erase(row.find_last_not_of(std::string_view(" \0", 2)) + 1);
      rows.push_back(row);
    }
    return rows;
  }

  bool showed(std::string_view row) const {
    const auto rows = transcript();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }

  int timesShown(std::string_view row) const {
    const auto rows = transcript();
    return static_cast<int>(std::count(rows.begin(), rows.end(), row));
  }

  // A row of the screen as it stands, shown on the screen device and read back from there.
  std::string shownRow(int row) {
    console.refresh();
    return screen.row(row);
  }

  // Some row of the screen as it stands holds `text`.
  bool onScreen(std::string_view text) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (shownRow(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The program ended through the fault stop rather than in order.
  bool stoppedByFault() const {
    const auto rows = transcript();
    return std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
      return row.find("Input past end of file") != std::string::npos;
    });
  }

  FakeScreenDevice screen;
  FakeKeyboard keys;
  FileSystem fs;
  FakePrinterDevice device;
  FakeProcessControl process;
  // Runs at every wait for a key, after the printer job boundary (every question is one too).
  std::function<void()> atKeyWait;

  TextIoLayer layer;
  Console& console = layer.console;
  PrinterChannel& printer = layer.printer;
  TextFileReader& files = layer.files;
  DirectoryLister& lister = layer.lister;
  PrintJobDialogue dialogue{layer.textIo()};
};

using DialogueRig = BasicDialogueRig<>;

inline std::string trimmed(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// A prompt's row with the typed answer after it.
inline std::string answered(std::string_view prompt, std::string_view answer) {
  return trimmed(std::string(prompt) + std::string(answer));
}

// The fault handler's row for a missing file, with its "? " wait.
inline std::string missingFileRow(std::string_view name) {
  return "      " + std::string(name) + " ....does NOT exist....try again. ?";
}

// True when `rows` follow one another somewhere in the transcript.
inline bool showedInOrder(const std::vector<std::string>& transcript,
                          const std::vector<std::string>& rows) {
  return std::search(transcript.begin(), transcript.end(), rows.begin(), rows.end()) !=
         transcript.end();
}

// A rig holding DOC.TXT, eight lines L1 to L8.
struct DocumentRig : DialogueRig {
  DocumentRig() { fs.addFile("C:\\DOC.TXT", textLines(8)); }
};

}  // namespace leafturn::testing
