#pragma once

#include <filesystem>
#include <string>

namespace leafturn::host {

// One of the program's modules, loaded with dlopen from the program's module folder at the first
// look, and kept until the program ends (what it made runs its code). Only the module made by
// the program's own build is used: its leafturn_module_build must hold the program's.
class InstalledModule {
 public:
  // The optional module that is not there at all is no fault; a required one is. An empty
  // folder is moduleFolder(), found at the first look.
  enum class Need { Optional, Required };

  explicit InstalledModule(std::string fileName, Need need, std::filesystem::path folder = {});
  InstalledModule(const InstalledModule&) = delete;
  InstalledModule& operator=(const InstalledModule&) = delete;

  // The address of the module's symbol `name`, or null when the module is not there, cannot be
  // loaded, is refused or lacks the symbol.
  void* symbol(const char* name);
  // Why a module that is there could not be used (dlerror's text, or that it was made by
  // another build), naming its file; empty when it could be, or was never looked for.
  const std::string& fault() const { return fault_; }

 private:
  void load();
  bool fromThisBuild();

  std::string fileName_;
  Need need_;
  std::filesystem::path folder_;
  bool looked_ = false;  // a module that could not be used is not tried again
  void* handle_ = nullptr;
  std::string fault_;
};

}  // namespace leafturn::host
