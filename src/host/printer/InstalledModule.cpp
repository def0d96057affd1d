#include "host/printer/InstalledModule.h"

#include <dlfcn.h>

#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/printer/ModuleFolder.h"

namespace leafturn::host {

namespace {

constexpr const char* kBuildSymbol = "leafturn_module_build";
// A build's name is the version and a short hash; a module that shows a longer one is cut there.
constexpr std::size_t kLongestBuild = 64;

std::string dlerrorText() {
  const char* error = ::dlerror();
  return error ? error : "unknown dlopen failure";
}

// dlerror names the file it could not open, but not the module that needs a missing library.
std::string faultOf(const std::string& path, const std::string& error) {
  return error.starts_with(path) ? error : path + ": " + error;
}

}  // namespace

InstalledModule::InstalledModule(std::string fileName, Need need, std::filesystem::path folder)
    : fileName_(std::move(fileName)), need_(need), folder_(std::move(folder)) {}

void* InstalledModule::symbol(const char* name) {
  if (!looked_) load();
  if (!handle_) return nullptr;
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address && fault_.empty()) fault_ = faultOf((folder_ / fileName_).string(), dlerrorText());
  return address;
}

// dlopen is given an absolute path, so it searches no folder of its own. The module is linked to
// be bound whole at its load, so a symbol that it needs and cannot find refuses it here; the
// libraries it brings along that bind lazily (Kerberos and the like under libcups) are left to
// bind what they use as they use it, which spares a print a fifth of a millisecond.
void InstalledModule::load() {
  looked_ = true;
  if (folder_.empty()) folder_ = moduleFolder();
  const std::filesystem::path path = folder_ / fileName_;
  std::error_code error;
  if (need_ == Need::Optional &&
      !std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    return;
  }
  handle_ = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) {
    fault_ = faultOf(path.string(), dlerrorText());
    return;
  }
  if (!fromThisBuild()) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

bool InstalledModule::fromThisBuild() {
  const std::string path = (folder_ / fileName_).string();
  const auto* shown = static_cast<const char*>(::dlsym(handle_, kBuildSymbol));
  if (!shown) {
    fault_ = path + ": not a module of leafturn (it shows no leafturn_module_build)";
    return false;
  }
  const std::string_view build(shown, ::strnlen(shown, kLongestBuild));
  if (build == LEAFTURN_BUILD) return true;
  fault_ = path + ": built for another version (" + std::string(build) + ", not leafturn " +
           LEAFTURN_BUILD + ")";
  return false;
}

}  // namespace leafturn::host
