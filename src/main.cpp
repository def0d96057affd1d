// leafturn: prints a text file as odd pages, then even pages, for double-sided output by hand.
#include <unistd.h>
#include <ext/stdio_sync_filebuf.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "commandline/CommandLine.h"
#include "dialogue/PrintJobDialogue.h"
#include "dialogue/TextIoLayer.h"
#include "host/files/LinuxFileSystem.h"
#include "host/printer/LinuxPrinterDevice.h"
#include "host/terminal/RedirectedKeyboard.h"
#include "host/terminal/StopRequest.h"
#include "host/terminal/Terminal.h"
#include "host/terminal/TerminalKeyboard.h"
#include "host/terminal/TerminalSession.h"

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

// The exit status of the run, or the signal that cut it short, and why a printer module could
// not be used.
struct RunEnd {
  int status = 0;
  int signal = 0;
  std::vector<std::string> moduleFaults;
};

// The dialogue over the Linux devices. Every device is closed and the terminal is put back as the
// devices go out of scope here.
RunEnd runDialogue() {
  using namespace leafturn;
  host::Terminal terminal;
  const std::unique_ptr<KeyboardDevice> keyboard = makeKeyboard(terminal);
  host::LinuxFileSystem fileSystem(terminal.dataWait());
  host::StopRequest stopRequest(*keyboard);
  host::LinuxPrinterDevice printerDevice(
      terminal.writeWait(), {.requested = &host::StopRequest::requested, .context = &stopRequest});

  TextIoLayer textIo(
      Devices{terminal.screen(), *keyboard, fileSystem, printerDevice, terminal.processControl()});
  PrintJobDialogue dialogue(textIo.textIo());
  RunEnd end;
  try {
    // The dialogue returns once every file and the printer are closed, with the exit status.
    end.status = terminal.finish(dialogue.run());
  } catch (const SessionEnded& ended) {
    // A pass cut short leaves nothing in a spooler's queue.
    textIo.printer.cancelJob();
    end.status = terminal.finish(ended);
    end.signal = ended.signal;
  }
  end.moduleFaults = printerDevice.moduleFaults();
  return end;
}

// The screen showed a printer that could not be opened; the standard error says why, once the
// terminal is back as it was.
void reportModuleFaults(const std::vector<std::string>& faults) {
  for (const std::string& fault : faults) std::fprintf(stderr, "leafturn: %s\n", fault.c_str());
}

// The two options are answered through streams made here, over stdio, only when one is given:
// the standard streams of <iostream> (std::cout and seven others, with the locale behind them)
// would be set up before main at every start, dialogue or not.
std::optional<int> answerOptions(std::span<const char* const> arguments) {
  if (arguments.empty()) return std::nullopt;
  __gnu_cxx::stdio_sync_filebuf<char> outBuffer(stdout);
  __gnu_cxx::stdio_sync_filebuf<char> errBuffer(stderr);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  return leafturn::handleCommandLine(arguments, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace leafturn;
  // Answered before the terminal is set up, so that an option leaves the terminal's modes alone.
  if (const auto status = answerOptions(argumentsAfterName(argc, argv))) {
    return *status;
  }
  const RunEnd end = runDialogue();
  reportModuleFaults(end.moduleFaults);
  if (end.signal != 0) host::endProcessBySignal(end.signal);
  return end.status;
}
