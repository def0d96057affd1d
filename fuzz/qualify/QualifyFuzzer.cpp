// Qualifies arbitrary typed names and checks that a result is at most 128 bytes, starts with a
// drive and ":", holds no refused byte, carries flags that agree with its text, comes back
// unchanged when it is qualified again, and that its typed spelling differs from it only in the
// case of its letters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "names/AsciiCase.h"
#include "textio/Fault.h"
#include "textio/QualifiedPath.h"

namespace {

using namespace leafturn;

void check(bool condition) {
  if (!condition) std::abort();
}

// Drive C: at \WORK\SUB is current; A: stands at its root; no other drive exists.
class DrivesOnly final : public HostFileSystem {
 public:
  char currentDrive() override { return 'C'; }
  std::optional<std::string> currentDirectory(int drive) override {
    if (drive == 1) return "";
    if (drive == 3) return "WORK\\SUB";
    return std::nullopt;
  }
  HostResult<FileHandle> openForReading(std::string_view) override { return unused<FileHandle>(); }
  bool isCharacterDevice(FileHandle) override { return false; }
  void enterRawMode(FileHandle) override {}
  HostResult<std::span<const std::uint8_t>> read(FileHandle, std::size_t) override {
    return unused<std::span<const std::uint8_t>>();
  }
  std::optional<HostError> close(FileHandle) override { return std::nullopt; }
  HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view) override {
    return unused<std::optional<DirectoryEntry>>();
  }
  HostResult<std::optional<DirectoryEntry>> findNext() override {
    return unused<std::optional<DirectoryEntry>>();
  }
  HostResult<FreeSpace> freeSpace(int) override { return unused<FreeSpace>(); }

 private:
  // Qualification asks for nothing but the two drive queries.
  template <typename T>
  static HostResult<T> unused() {
    std::abort();
  }
};

bool isRefused(unsigned char byte) {
  return byte < 32 || byte >= 127 ||
         std::string_view("\"+,:;<=>[]|").find(byte) != std::string_view::npos;
}

std::string_view afterDrive(std::string_view typed) {
  return typed.size() >= 2 && typed[1] == ':' ? typed.substr(2) : typed;
}

void checkResult(std::string_view typed, const QualifiedPath& path, HostFileSystem& host) {
  const std::string& text = path.text;
  check(text.size() >= 3 && text.size() <= QualifiedPath::kMaxLength);
  check(text[1] == ':' && isPathSeparator(text[2]));
  check(path.drive == static_cast<unsigned char>(text[0]) - 64);
  if (path.drive >= 1 && path.drive <= 26) check(text[0] >= 'A' && text[0] <= 'Z');
  for (std::size_t i = 2; i < text.size(); ++i) {
    check(!isRefused(static_cast<unsigned char>(text[i])));
    check(text[i] < 'a' || text[i] > 'z');
  }
  check(path.lastComponentEmpty == isPathSeparator(text.back()));
  // The flag tells of the typed name: a wildcard may stand in a component that ".." removed.
  bool wildcardInText = text.find_first_of("*?", 2) != std::string::npos;
  check(path.hasWildcards ==
        (wildcardInText || afterDrive(typed).find_first_of("*?") != std::string::npos));
  // The host's spelling differs from the qualified name in the case of its letters only.
  check(upperCased(path.typedText) == text);
  check(qualifyPath(path.typedText, host).typedText == path.typedText);
  QualifiedPath again = qualifyPath(text, host);
  check(again.text == text && again.drive == path.drive);
  check(again.lastComponentEmpty == path.lastComponentEmpty);
  check(again.hasWildcards == wildcardInText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrivesOnly host;
  std::string_view typed(reinterpret_cast<const char*>(data), size);
  QualifiedPath path;
  try {
    path = qualifyPath(typed, host);
  } catch (const Fault& fault) {
    check(fault.code() == FaultCode::BadFileName || fault.code() == FaultCode::DeviceUnavailable);
    return 0;
  }
  checkResult(typed, path, host);
  return 0;
}
