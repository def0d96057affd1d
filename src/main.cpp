// leafturn: prints a text file as odd pages, then even pages, for double-sided output by hand.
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
  terminal.processControl().exitProcess(0);
}
