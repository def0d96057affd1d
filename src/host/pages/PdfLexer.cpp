/*
 * Splits PDF text into spans, one for each call of next(), which skips blanks and comments and
 * then chooses the token by its first character. The helpers share the position at_ and leave it
 * just past a whole token, where the following call goes on. A string or comment without its end
 * comes back as Cut, its span reaching to the end of the text.
 */
#include "host/pages/PdfLexer.h"

namespace leafturn::host {

namespace {

// Needs a non-empty word, as regular() gives it. `-.5` is a number; `-`, `1.2.3` and `1e5` are
// not.
bool isNumber(std::string_view word) {
  std::size_t at = (word[0] == '+' || word[0] == '-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; at < word.size(); ++at) {
    if (word[at] >= '0' && word[at] <= '9') {
      digits = true;
    } else if (word[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

PdfToken PdfLexer::next() {
  if (!skipBlanksAndComments()) return {PdfTokenKind::Cut, at_, text_.size()};
  const std::size_t begin = at_;
  if (at_ == text_.size()) return {PdfTokenKind::End, begin, begin};
  const char c = text_[at_];
  const auto single = [&](PdfTokenKind kind, std::size_t length) {
    at_ += length;
    return PdfToken{kind, begin, at_};
  };
  switch (c) {
    case '(':
      return literalString(begin);
    case '<': {
      if (at_ + 1 < text_.size() && text_[at_ + 1] == '<') {
        return single(PdfTokenKind::DictionaryOpen, 2);
      }
      const std::size_t close = text_.find('>', at_);
      if (close == std::string_view::npos) {
        at_ = text_.size();
        return {PdfTokenKind::Cut, begin, at_};
      }
      return single(PdfTokenKind::String, close + 1 - at_);
    }
    case '>':
      if (at_ + 1 < text_.size() && text_[at_ + 1] == '>') {
        return single(PdfTokenKind::DictionaryClose, 2);
      }
      return single(PdfTokenKind::Keyword, 1);
    case '[':
      return single(PdfTokenKind::ArrayOpen, 1);
    case ']':
      return single(PdfTokenKind::ArrayClose, 1);
    case '{':
    case '}':
    case ')':
      return single(PdfTokenKind::Keyword, 1);
    case '/': {
      ++at_;
      while (at_ < text_.size() && !isBlank(text_[at_]) && !isDelimiter(text_[at_])) ++at_;
      return {PdfTokenKind::Name, begin, at_};
    }
    default:
      return regular(begin);
  }
}

// False when a comment runs to the end of the text: what follows it is not known yet.
bool PdfLexer::skipBlanksAndComments() {
  while (at_ < text_.size()) {
    if (isBlank(text_[at_])) {
      ++at_;
    } else if (text_[at_] == '%') {
      const std::size_t end = text_.find_first_of("\r\n", at_);
      // at_ stays on the `%`, so a further call reports Cut again, not End.
      if (end == std::string_view::npos) return false;
      at_ = end;
    } else {
      break;
    }
  }
  return true;
}

// The loop counts the opening parenthesis itself: in `(a(b)c)` depth goes 1, 2, 1, 0.
PdfToken PdfLexer::literalString(std::size_t begin) {
  int depth = 0;
  while (at_ < text_.size()) {
    const char c = text_[at_++];
    if (c == '\\') {
      ++at_;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return {PdfTokenKind::String, begin, at_};
    }
  }
  // A backslash as the last character has moved at_ one past the end; next() tests for equality
  // with the size.
  at_ = text_.size();
  return {PdfTokenKind::Cut, begin, at_};
}

// A word that touches the end of the text counts as whole, never as Cut.
PdfToken PdfLexer::regular(std::size_t begin) {
  while (at_ < text_.size() && !isBlank(text_[at_]) && !isDelimiter(text_[at_])) ++at_;
  const std::string_view word = text_.substr(begin, at_ - begin);
  return {isNumber(word) ? PdfTokenKind::Number : PdfTokenKind::Keyword, begin, at_};
}

}  // namespace leafturn::host
