/*
 * Decides where modules are loaded from by comparing the running program's real folder with the
 * build folder, falling back to the installed one.
 */
#include "host/printer/ModuleFolder.h"

#include <system_error>

namespace leafturn::host {

namespace {

// The kernel's own name of the running program: every link resolved, never relative.
std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty result means unknown, which moduleFolderFor answers with the installed folder.
  if (error || !program.is_absolute()) return {};
  return program.parent_path();
}

}  // namespace

std::filesystem::path moduleFolder() {
  return moduleFolderFor(programFolder(), LEAFTURN_BUILD_FOLDER, LEAFTURN_INSTALLED_MODULES);
}

std::filesystem::path moduleFolderFor(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& buildFolder,
                                      const std::filesystem::path& installedFolder) {
  std::error_code error;
  // equivalent compares the folders themselves, not their spelling; with the error code, a build
  // folder that does not exist gives false instead of throwing.
  if (!programFolder.empty() && programFolder.is_absolute() &&
      std::filesystem::equivalent(programFolder, buildFolder, error)) {
    return programFolder;
  }
  return installedFolder;
}

}  // namespace leafturn::host
