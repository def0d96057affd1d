#include "textio/QualifiedPath.h"

#include <algorithm>
#include <string_view>

#include "names/AsciiCase.h"
#include "textio/Fault.h"

namespace leafturn {

namespace {

// The drive letter, ":" and the root separator always come first.
constexpr std::size_t kRootSeparator = 2;

[[noreturn]] void badName() {
  throw Fault(FaultCode::BadFileName, "qualify");
}

// Builds the text component by component, and beside it the same text with the letters as
// typed; `start_` is where the current component begins in both.
class Qualifier {
 public:
  explicit Qualifier(QualifiedPath& path) : path_(path) {}

  void begin() {
    path_.typedText = path_.text;
    start_ = path_.text.size();
  }

  void add(char typed) {
    char c = upperCased(typed);
    if (isPathSeparator(c)) {
      append(typed);
      resolve(path_.text.size() - 1);
      start_ = path_.text.size();
    } else if (c == '.') {
      addDot();
    } else {
      addNameByte(typed);
    }
  }

  void finish() {
    std::string_view last = component();
    if (last != "." && last != "..") return;
    resolve(path_.text.size());
    if (path_.text.size() - 1 > kRootSeparator) eraseFrom(path_.text.size() - 1);
  }

 private:
  std::string_view component() const { return std::string_view(path_.text).substr(start_); }

  void append(char typed) {
    path_.text += upperCased(typed);
    path_.typedText += typed;
  }

  void eraseFrom(std::size_t position) {
    path_.text.erase(position);
    path_.typedText.erase(position);
  }

  void addDot() {
    std::string_view so_far = component();
    if (so_far != "." && (so_far == ".." || so_far.find('.') != std::string_view::npos)) {
      badName();
    }
    append('.');
  }

  void addNameByte(char typed) {
    char c = upperCased(typed);
    if (isRefusedByte(c)) badName();
    if (c == '*' || c == '?') path_.hasWildcards = true;
    std::string_view so_far = component();
    if (so_far == "..") badName();
    if (so_far.size() == 8 && so_far.find('.') == std::string_view::npos) append('.');
    append(typed);
  }

  // Resolves the component that ends at `end` (its separator, or the end of the text).
  void resolve(std::size_t end) {
    std::string_view name = std::string_view(path_.text).substr(start_, end - start_);
    if (name == ".") {
      eraseFrom(start_);
    } else if (name == "..") {
      eraseFrom(start_);
      removePreviousComponent();
    }
  }

  // The text ends with the separator in front of a ".."; drops the component before it,
  // passing over separators typed twice.
  void removePreviousComponent() {
    std::size_t end = start_ - 1;
    while (end > kRootSeparator && isPathSeparator(path_.text[end - 1])) --end;
    if (end == kRootSeparator) badName();
    std::size_t begin = end;
    while (!isPathSeparator(path_.text[begin - 1])) --begin;
    eraseFrom(begin);
    start_ = begin;
  }

  QualifiedPath& path_;
  std::size_t start_ = 0;
};

}  // namespace

QualifiedPath qualifyPath(std::string_view typed, HostFileSystem& host) {
  QualifiedPath path;
  std::size_t next = 0;
  char letter = host.currentDrive();
  if (typed.size() >= 2 && typed[1] == ':') {
    letter = upperCased(typed[0]);
    next = 2;
  }
  path.text = {letter, ':'};
  path.drive = static_cast<unsigned char>(letter) - 64;

  if (next == typed.size() || !isPathSeparator(typed[next])) {
    std::optional<std::string> directory = host.currentDirectory(path.drive);
    if (!directory) throw Fault(FaultCode::DeviceUnavailable, "qualify");
    path.text += '\\';
    path.text += *directory;
    if (path.text.back() != '\\') path.text += '\\';
  }

  Qualifier qualifier(path);
  qualifier.begin();
  for (char c : typed.substr(next)) qualifier.add(c);
  qualifier.finish();

  path.lastComponentEmpty = isPathSeparator(path.text.back());
  if (path.text.size() > QualifiedPath::kMaxLength) badName();
  return path;
}

}  // namespace leafturn
