#pragma once

#include <cstddef>
#include <string_view>

namespace leafturn::host {

enum class PdfTokenKind {
  Number,
  Name,
  String,  // a literal string (...) or a hexadecimal one <...>
  DictionaryOpen,
  DictionaryClose,
  ArrayOpen,
  ArrayClose,
  Keyword,  // an operator, obj, stream, R, true ...
  End,      // nothing but blanks and comments left
  Cut,      // a string, a hexadecimal string or a comment that the text ends inside
};

// A token as a span of the text.
struct PdfToken {
  PdfTokenKind kind = PdfTokenKind::End;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The tokens of PDF text (objects and content streams alike), read from a position on: blanks
// and comments skipped, strings with their nesting and escapes taken whole.
class PdfLexer {
 public:
  explicit PdfLexer(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

  PdfToken next();
  std::size_t position() const { return at_; }
  std::string_view text(const PdfToken& token) const {
    return text_.substr(token.begin, token.end - token.begin);
  }

  static bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
  }
  static bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
  }

 private:
  bool skipBlanksAndComments();
  PdfToken literalString(std::size_t begin);
  PdfToken regular(std::size_t begin);

  std::string_view text_;
  std::size_t at_;
};

}  // namespace leafturn::host
