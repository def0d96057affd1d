/*
 * Rewrites RGB greys in PDF content as DeviceGray and tells whether the content paints nothing but
 * grey. GreyReader::next() gathers operands until an operator arrives, then stops at a grey or
 * moves on. greyContent() runs it over complete content and joins the untouched stretches and the
 * replacements as pieces. The pieces view the caller's bytes, which must outlive them.
 */
#include "host/pages/GreyContent.h"

#include <algorithm>
#include <array>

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
    // Longer or unknown operators, `scn` among them, count as colour, so a doubtful stream is
    // never reported as grey only.
    default:
      return false;
  }
}

bool isOperand(std::string_view keyword) {
  return keyword == "true" || keyword == "false" || keyword == "null";
}

}  // namespace

GreyReader::Found GreyReader::next() {
  for (;;) {
    const PdfToken token = lexer_.next();
    if (token.kind == PdfTokenKind::End) return Found::End;
    // More bytes could lengthen this token; readTo_ stays after the last operator, so the caller
    // can read it again from there.
    if (!whole_ && token.end == text_.size()) return Found::End;
    if (token.kind == PdfTokenKind::Cut) return whole_ ? Found::Unreadable : Found::End;
    const std::string_view word = lexer_.text(token);
    if (token.kind != PdfTokenKind::Keyword || isOperand(word)) {
      last_[0] = last_[1];
      last_[1] = last_[2];
      last_[2] = token;
      ++operands_;
      continue;
    }
    if (word == "BI") return Found::Unreadable;
    const bool colour = word == "rg" || word == "RG";
    // last_ keeps tokens from before the previous operator, so the count must be exactly 3.
    // Components are compared as text: `0 0.0 0 rg` stays a colour.
    const bool isGrey = colour && operands_ == 3 && last_[0].kind == PdfTokenKind::Number &&
                        last_[1].kind == PdfTokenKind::Number &&
                        last_[2].kind == PdfTokenKind::Number &&
                        lexer_.text(last_[0]) == lexer_.text(last_[1]) &&
                        lexer_.text(last_[1]) == lexer_.text(last_[2]);
    operands_ = 0;
    readTo_ = token.end;
    if (isGrey) {
      // The first component stays in place: in `0.2 0.2 0.2 rg`, bytes 3 to 14 become ` g`, giving
      // `0.2 g`.
      greyBegin_ = last_[0].end;
      greyEnd_ = token.end;
      greyText_ = word == "rg" ? " g" : " G";
      return Found::Grey;
    }
    if (!keepsGrey(word)) greyOnly_ = false;
  }
}

std::optional<GreyContent> greyContent(std::string_view content) {
  GreyContent grey;
  GreyReader reader(content, true);
  std::size_t copied = 0;
  for (GreyReader::Found found = reader.next(); found != GreyReader::Found::End;
       found = reader.next()) {
    if (found == GreyReader::Found::Unreadable) return std::nullopt;
    grey.pieces.push_back(content.substr(copied, reader.greyBegin() - copied));
    grey.pieces.push_back(reader.greyText());
    copied = reader.greyEnd();
    grey.changed = true;
  }
  // The tail after the last grey, or the whole content when none was found.
  grey.pieces.push_back(content.substr(copied));
  grey.greyOnly = reader.greyOnly();
  return grey;
}

}  // namespace leafturn::host
