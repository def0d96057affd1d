#pragma once

#include <string>

namespace leafturn::host {

// The host file `path` is the program's own terminal: /dev/tty, the controlling terminal by any
// name, or the terminal of the standard input or output. Read as a text file it would take the
// keys meant for the program and never end.
bool isOwnTerminal(const std::string& path);

}  // namespace leafturn::host
