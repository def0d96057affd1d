#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace leafturn {

// The program is interactive and takes only the two informational options. Given the arguments
// after the program's name, prints the help or the version to `out`, or a refusal to `err`, and
// returns the exit status; returns std::nullopt when there are no arguments and the dialogue
// is to run. Nothing here touches the terminal.
std::optional<int> handleCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err);

// The arguments after the program's name; none when it was started without even a name.
std::span<const char* const> argumentsAfterName(int argc, const char* const* argv);

// The two texts, as printed.
extern const std::string_view kHelpText;
extern const std::string_view kVersionText;

}  // namespace leafturn
