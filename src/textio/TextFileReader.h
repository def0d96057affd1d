#pragma once

#include <string>
#include <string_view>

namespace leafturn {

// Sequential line-by-line reading of text files by number (1 to 255).
// Constructed on the host file system interface (declared by its own header).
class TextFileReader {
 public:
  void open(std::string_view name, int fileNumber);
  bool atEnd(int fileNumber);
  std::string readLine(int fileNumber);
  void close(int fileNumber);  // a number that is not open is passed over
  void closeAll();
};

}  // namespace leafturn
