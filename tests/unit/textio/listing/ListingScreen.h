#pragma once

#include <string>
#include <vector>

#include "support/FakeScreenDevice.h"
#include "textio/Console.h"

namespace leafturn::testing {

// The console rows a listing leaves, trailing blanks cut, and the fields it should show.
class ListingScreen {
 public:
  // The rows as the screen shows them once the console is shown on it.
  std::vector<std::string> rows(int count) {
    console.refresh();
    std::vector<std::string> result;
    for (int row = 1; row <= count; ++row) {
      std::string text = device.row(row);
      text.erase(text.find_last_not_of(' ') + 1);
      result.push_back(text);
    }
    return result;
  }

  // One 18-column field: name, the extension field with its ".", "<DIR>" or blanks.
  static std::string field(const std::string& name, const std::string& extension, bool directory) {
    std::string text = name;
    text.resize(8, ' ');
    text += (extension + "    ").substr(0, 4);
    text += directory ? "<DIR> " : "      ";
    return text;
  }

  // A row of fields as it stands on the screen, trailing blanks cut.
  static std::string line(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& f : fields) text += f;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  FakeScreenDevice device;
  Console console{device};
};

}  // namespace leafturn::testing
