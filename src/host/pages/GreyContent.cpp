#include "host/pages/GreyContent.h"

#include <algorithm>
#include <array>

#include "host/pages/PdfLexer.h"

namespace leafturn::host {

namespace {

// The operators that paint in the colour already set, or set no colour at all; the text
// operators, which most content is made of, looked at first.
bool keepsGrey(std::string_view op) {
  static constexpr std::string_view kSingle = "wJjMdiqQmlcvyhSsfFBbnW'\"gG";
  static constexpr std::array<std::string_view, 16> kDouble = {"ri", "gs", "cm", "re", "f*", "B*",
                                                               "b*", "W*", "BT", "ET", "d0", "d1",
                                                               "MP", "DP", "BX", "EX"};
  switch (op.size()) {
    case 1:
      return kSingle.find(op[0]) != std::string_view::npos;
    case 2:
      if (op[0] == 'T')
        return std::string_view("cwzLfrsdDm*jJ").find(op[1]) != std::string_view::npos;
      return std::ranges::any_of(kDouble, [op](std::string_view known) { return op == known; });
    case 3:
      return op == "BMC" || op == "BDC" || op == "EMC";
    default:
      return false;
  }
}

bool isOperand(std::string_view keyword) {
  return keyword == "true" || keyword == "false" || keyword == "null";
}

}  // namespace

std::optional<GreyContent> greyContent(std::string_view content) {
  GreyContent grey;
  PdfLexer lexer(content);
  std::size_t copied = 0;
  // The operands since the last operator; the last three of them.
  int operands = 0;
  std::array<PdfToken, 3> last{};
  for (PdfToken token = lexer.next(); token.kind != PdfTokenKind::End; token = lexer.next()) {
    if (token.kind == PdfTokenKind::Cut) return std::nullopt;
    const std::string_view word = lexer.text(token);
    if (token.kind != PdfTokenKind::Keyword || isOperand(word)) {
      last = {last[1], last[2], token};
      ++operands;
      continue;
    }
    if (word == "BI") return std::nullopt;
    const bool colour = word == "rg" || word == "RG";
    const bool isGrey =
        colour && operands == 3 && last[0].kind == PdfTokenKind::Number &&
        last[1].kind == PdfTokenKind::Number && last[2].kind == PdfTokenKind::Number &&
        lexer.text(last[0]) == lexer.text(last[1]) && lexer.text(last[1]) == lexer.text(last[2]);
    if (isGrey) {
      grey.pieces.push_back(content.substr(copied, last[0].end - copied));
      grey.pieces.emplace_back(word == "rg" ? " g" : " G");
      copied = token.end;
      grey.changed = true;
    } else if (!keepsGrey(word)) {
      grey.greyOnly = false;
    }
    operands = 0;
  }
  grey.pieces.push_back(content.substr(copied));
  return grey;
}

}  // namespace leafturn::host
