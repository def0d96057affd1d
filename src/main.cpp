// leafturn: prints a text file as odd pages, then even pages, for double-sided output by hand.
#include <unistd.h>

#include "dialogue/ScreenTexts.h"
#include "host/Terminal.h"
#include "textio/Console.h"

int main() {
  leafturn::host::Terminal terminal;
  leafturn::Console console(terminal.screen());
  console.clear();
  for (std::string_view line : leafturn::texts::kBanner) {
    console.printItem(line, leafturn::ItemSeparator::LineEnd);
  }
  console.setTextWindow(7, 25);
  console.refresh();
  // Until the dialogue runs here, the start-up screen stays until a key is pressed.
  if (terminal.session().isTerminal()) {
    terminal.session().waitForInput(STDIN_FILENO, -1);
    terminal.session().discardInput();
  }
  terminal.processControl().exitProcess(0);
}
