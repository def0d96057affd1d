#pragma once

#include <filesystem>

namespace leafturn::host {

// The one folder the program loads its modules from: its own folder when it runs from the
// build tree it was made in, else the absolute folder they were installed in. Never a folder
// found from the current folder, nor one above the program's: where /proc/self/exe cannot be
// read, the installed folder alone.
std::filesystem::path moduleFolder();

// The rule for a program whose real folder is `programFolder` (empty when unknown): the build
// tree is the build folder itself, however its path is spelled (a link, another mount of it).
std::filesystem::path moduleFolderFor(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& buildFolder,
                                      const std::filesystem::path& installedFolder);

}  // namespace leafturn::host
