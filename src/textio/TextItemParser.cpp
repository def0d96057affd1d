/*
 * Turns an entry into one text item: blanks, tabs and line feeds in front are skipped, then a
 * leading quote chooses between the quoted and the plain rule. An empty optional refuses the
 * entry, while a blank entry is accepted as an empty string.
 */
#include "textio/TextItemParser.h"

namespace leafturn {
namespace {

bool onlyBlanks(std::string_view rest) {
  return rest.find_first_not_of(' ') == std::string_view::npos;
}

// An unclosed quote takes the whole rest, trailing blanks included; `"a,b" ` gives `a,b`, but `"a"
// b` is refused.
std::optional<std::string> quotedItem(std::string_view afterQuote) {
  std::size_t close = afterQuote.find('"');
  if (close == std::string_view::npos) return std::string(afterQuote);
  if (!onlyBlanks(afterQuote.substr(close + 1))) return std::nullopt;
  return std::string(afterQuote.substr(0, close));
}

std::optional<std::string> plainItem(std::string_view text) {
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

}  // namespace

std::optional<std::string> parseTextItem(std::string_view entry) {
  std::size_t start = entry.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return std::string();
  std::string_view text = entry.substr(start);
  if (text.front() == '"') return quotedItem(text.substr(1));
  return plainItem(text);
}

}  // namespace leafturn
