/*
 * Replaces the delay marks in terminfo strings with pad characters, or drops them. fromTerminfo()
 * collects the flow control, pad character and speed of the line; apply() finds each mark,
 * markAt() parses it, and delay() decides whether it is needed and how many characters it takes.
 */
#include "host/terminal/TerminalPadding.h"

#include <termios.h>

#include <cctype>
#include <optional>
#include <string>

#include "host/terminal/TerminfoEntry.h"

namespace leafturn::host {

namespace {

// Bits per character on the line, as tputs counts them.
constexpr long kBitsPerCharacter = 9;

int baudRateOf(speed_t speed) {
  struct Pair {
    speed_t speed;
    int rate;
  };
  constexpr Pair kRates[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
  };
  for (const Pair& pair : kRates) {
    if (pair.speed == speed) return pair.rate;
  }
  // A speed that is not in the table counts as 0, which makes every delay zero characters long.
  return 0;
}

struct Mark {
  std::size_t length = 0;  // bytes of the whole mark, "$<" to ">"
  int tenthsOfMs = 0;
  bool mandatory = false;
};

// The delay mark at the front of `text`, which begins with "$<".
std::optional<Mark> markAt(std::string_view text) {
  Mark mark;
  std::size_t i = 2;
  bool digits = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    mark.tenthsOfMs = mark.tenthsOfMs * 10 + (text[i] - '0');
    digits = true;
  }
  mark.tenthsOfMs *= 10;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      mark.tenthsOfMs += text[i] - '0';
      digits = true;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  // "*" asks for the delay once per line affected; the screen's strings affect one.
  for (; i < text.size() && (text[i] == '*' || text[i] == '/'); ++i) {
    if (text[i] == '/') mark.mandatory = true;
  }
  // Without a digit or the closing ">" this is no mark, and apply() leaves the bytes in the
  // string.
  if (!digits || i >= text.size() || text[i] != '>') return std::nullopt;
  mark.length = i + 1;
  return mark;
}

}  // namespace

TerminalPadding TerminalPadding::fromTerminfo(const TerminfoEntry& entry, int fd) {
  Line line;
  line.xonXoff = entry.flag("xon");
  const int pb = entry.number("pb");
  line.paddingBaudRate = pb > 0 ? pb : 0;
  const std::string pad = entry.string("pad");
  if (!pad.empty()) line.padCharacter = pad[0];
  line.noPadCharacter = entry.flag("npc");
  termios modes{};
  // When the speed cannot be read, as on a descriptor that is not a terminal, it stays 0 and no
  // pad characters are sent.
  if (fd >= 0 && tcgetattr(fd, &modes) == 0) line.baudRate = baudRateOf(cfgetospeed(&modes));
  return TerminalPadding(line);
}

std::string TerminalPadding::apply(std::string_view capability, bool always) const {
  std::string sent;
  std::size_t start = 0;
  for (std::size_t at = capability.find("$<"); at != std::string_view::npos;
       at = capability.find("$<", at + 1)) {
    const std::optional<Mark> mark = markAt(capability.substr(at));
    if (!mark) continue;
    sent += capability.substr(start, at - start);
    sent += delay(mark->tenthsOfMs, mark->mandatory, always);
    start = at + mark->length;
    // The loop searches from at + 1, so this resumes right behind the mark and finds another one
    // that follows directly.
    at = start - 1;
  }
  sent += capability.substr(start);
  return sent;
}

std::string TerminalPadding::delay(int tenthsOfMs, bool mandatory, bool always) const {
  const bool needed =
      !line_.xonXoff && line_.paddingBaudRate > 0 && line_.baudRate >= line_.paddingBaudRate;
  if (!(needed || mandatory || always) || line_.noPadCharacter) return {};
  // Whole milliseconds only: 5 ms at 9600 baud is 5 * 9600 / 9000, so 5 characters.
  const long count = tenthsOfMs / 10L * line_.baudRate / (kBitsPerCharacter * 1000);
  return std::string(static_cast<std::size_t>(count), line_.padCharacter);
}

}  // namespace leafturn::host
