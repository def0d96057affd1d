// leafturn: prints a text file as odd pages, then even pages, for double-sided output by hand.
#include <unistd.h>

#include <memory>

#include "dialogue/PrintJobDialogue.h"
#include "host/LinuxFileSystem.h"
#include "host/LinuxPrinterDevice.h"
#include "host/RedirectedKeyboard.h"
#include "host/Terminal.h"
#include "host/TerminalKeyboard.h"

namespace {

// The terminal's keys when the program holds the terminal; otherwise the standard input is read
// as typed lines.
std::unique_ptr<leafturn::KeyboardDevice> makeKeyboard(leafturn::host::Terminal& terminal) {
  if (terminal.session().isTerminal()) {
    return std::make_unique<leafturn::host::TerminalKeyboard>(
        terminal.session(), terminal.keySequences(), STDIN_FILENO);
  }
  return std::make_unique<leafturn::host::RedirectedKeyboard>(STDIN_FILENO);
}

}  // namespace

int main() {
  using namespace leafturn;
  host::Terminal terminal;
  const std::unique_ptr<KeyboardDevice> keyboard = makeKeyboard(terminal);
  host::LinuxFileSystem fileSystem;
  host::LinuxPrinterDevice printerDevice;

  Console console(terminal.screen());
  PrinterChannel printer(printerDevice);
  // Every question and every wait for a key is a job boundary: what was printed goes to the
  // printer as one job.
  const auto jobBoundary = [&printer] { printer.endJob(); };
  KeyboardInput input(console, *keyboard, jobBoundary, jobBoundary);
  TextFileReader files(fileSystem);
  DirectoryLister lister(console, fileSystem);
  PrintJobDialogue dialogue(TextIo{console, input, files, printer, lister, *keyboard,
                                   terminal.processControl(), fileSystem});
  dialogue.run();
}
