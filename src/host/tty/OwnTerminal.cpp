#include "host/tty/OwnTerminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace leafturn::host {

namespace {

// The device /dev/tty, which is the controlling terminal of whoever opens it.
const dev_t kCurrentTerminal = makedev(5, 0);

// The controlling terminal's device number from /proc/self/stat (tty_nr, field 7), if any.
std::optional<dev_t> controllingTerminal() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in field 2 may hold blanks and parentheses; the fields after it do not.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string state;
  long parent = 0;
  long group = 0;
  long session = 0;
  unsigned long terminal = 0;
  if (!(fields >> state >> parent >> group >> session >> terminal) || terminal == 0) {
    return std::nullopt;
  }
  return makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
}

std::vector<dev_t> ownTerminals() {
  std::vector<dev_t> devices{kCurrentTerminal};
  if (std::optional<dev_t> controlling = controllingTerminal()) devices.push_back(*controlling);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat info;
    if (isatty(fd) == 1 && fstat(fd, &info) == 0) devices.push_back(info.st_rdev);
  }
  return devices;
}

}  // namespace

bool isOwnTerminal(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  return std::ranges::any_of(ownTerminals(),
                             [&info](dev_t device) { return info.st_rdev == device; });
}

}  // namespace leafturn::host
