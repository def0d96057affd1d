#include "commandline/CommandLine.h"

#include <algorithm>

namespace leafturn {

const std::string_view kHelpText =
    "Usage: leafturn\n"
    "       leafturn --help | --version\n"
    "\n"
    "Prints a plain text file as double-sided pages on a printer that prints on one\n"
    "side of the paper: every odd page first, then, once you have turned the printed\n"
    "stack over and put it back, every even page on the backs.\n"
    "\n"
    "leafturn is interactive: it runs as an 80 x 25 text screen and asks for the\n"
    "file, the lines per page and page numbers. It takes no other options. The\n"
    "answers may also be piped in, one a line, for instance:\n"
    "\n"
    "  printf 'n\\nnotes.txt\\n50\\ny\\ny\\n\\n\\nn\\n' | leafturn\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and the licence and exit\n"
    "\n"
    "The manual: man leafturn\n";

const std::string_view kVersionText =
    "leafturn " LEAFTURN_VERSION
    "\n"
    "MIT License, Copyright (c) The LEAFTURN developers; free software, no warranty.\n";

namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

bool isKnown(std::string_view argument) {
  return argument == kHelp || argument == kVersion;
}

// A help or version text that cannot be written (a full disk, a closed pipe) is a failure, not
// a success with nothing shown.
int writeOut(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text;
  out.flush();
  if (out) return 0;
  err << "leafturn: write error\n";
  return 1;
}

}  // namespace

std::span<const char* const> argumentsAfterName(int argc, const char* const* argv) {
  if (argc < 1) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

std::optional<int> handleCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err) {
  if (arguments.empty()) return std::nullopt;
  const auto unknown = std::find_if_not(arguments.begin(), arguments.end(),
                                        [](const char* argument) { return isKnown(argument); });
  if (unknown != arguments.end()) {
    // An operand is no option at all: saying so tells the user that the file is asked for later.
    const std::string_view argument = *unknown;
    err << "leafturn: "
        << (argument.starts_with('-') ? "unrecognized option" : "unexpected argument") << " '"
        << argument << "'\n"
        << "Try 'leafturn --help' for more information.\n";
    return 2;
  }
  // Of the two, the first one given is answered, as GNU programs do.
  return writeOut(out, err, arguments.front() == kHelp ? kHelpText : kVersionText);
}

}  // namespace leafturn
