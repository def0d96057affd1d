/*
 * Writes a directory listing in three parts: the header, the matching entries in columns and the
 * free space. The pattern is qualified once; its drive serves the header and the free-space line,
 * its typed text the search. The host holds the search position between findFirst and findNext.
 * Failures leave as a Fault, and since the header is written before the search starts, it is
 * already on the console when nothing matches.
 */
#include "textio/DirectoryLister.h"

#include <string>

#include "names/PaddedField.h"
#include "textio/Fault.h"
#include "textio/HostErrorFaults.h"
#include "textio/QualifiedPath.h"

namespace leafturn {

namespace {

constexpr std::size_t kNameField = 8;
// One byte more than an extension, because the field includes the dot.
constexpr std::size_t kExtensionField = 4;

// The next entry of the search, or nothing; a condition of the drive becomes its fault.
std::optional<DirectoryEntry> entryOf(HostResult<std::optional<DirectoryEntry>> found) {
  if (found.error) throw Fault(driveFaultCode(*found.error), "listDirectory");
  return found.value;
}

}  // namespace

DirectoryLister::DirectoryLister(Console& console, HostFileSystem& host)
    : console_(console), host_(host) {}

void DirectoryLister::listDirectory(std::string_view pattern) {
  QualifiedPath path = qualifyPath(pattern, host_);
  writeHeader(path.text.front(), path.drive);
  // A pattern that names no last component lists everything in that directory.
  if (path.lastComponentEmpty) path.typedText += "*.*";

  std::optional<DirectoryEntry> entry = entryOf(host_.findFirst(path.typedText));
  // Only an empty first result is a fault; later an empty result just ends the loop.
  if (!entry) throw Fault(FaultCode::FileNotFound, "listDirectory");
  while (entry) {
    writeField(*entry);
    // After three fields 54 + 18 is 72, below 80, so a fourth fits; after it 72 + 18 passes 80 and
    // the line ends.
    if (console_.column() + kFieldWidth >= console_.width()) console_.endLine();
    entry = entryOf(host_.findNext());
  }
  // Ends a partly filled line; when the last entry has just completed a line, this leaves an empty
  // row.
  console_.endLine();
  writeFreeSpace(path.drive);
}

// The current directory of the pattern's drive, not the directory listed.
void DirectoryLister::writeHeader(char driveLetter, int drive) {
  std::optional<std::string> current = host_.currentDirectory(drive);
  if (!current) throw Fault(FaultCode::DeviceUnavailable, "listDirectory");
  console_.writeText(std::string{driveLetter, ':', '\\'} + *current);
  console_.endLine();
}

void DirectoryLister::writeField(const DirectoryEntry& entry) {
  std::string_view name = entry.name;
  std::size_t dot = name.find('.');
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  std::string field =
      paddedField(name.substr(0, dot), kNameField) + paddedField(extension, kExtensionField);
  // Both texts are 6 bytes, making 8 + 4 + 6 = 18, which must stay equal to kFieldWidth for the
  // column test in listDirectory.
  field += entry.attributes == DirectoryEntry::kDirectory ? "<DIR> " : "      ";
  console_.writeText(field);
}

// The true count of free bytes, exact as a double for any real disk.
void DirectoryLister::writeFreeSpace(int drive) {
  HostResult<FreeSpace> space = host_.freeSpace(drive);
  if (space.error) throw Fault(driveFaultCode(*space.error), "listDirectory");
  console_.printItem(static_cast<double>(space.value.bytes()), ItemSeparator::Adjacent);
  console_.writeText("Bytes free");
  console_.endLine();
}

}  // namespace leafturn
