#include "host/printer/InstalledModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/printer/LinuxPrinterDevice.h"
#include "support/CaseName.h"
#include "support/FaultOf.h"
#include "support/TempFolder.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn::host {
namespace {

// What lies in the module folder under the module's name.
enum class Lying {
  Nothing,
  ProgramsModule,
  OtherBuildsModule,
  ModuleMissingALibrary,
  ModuleMissingAFunction,
  PlainLibrary
};

struct ModuleCase {
  std::string name;
  Lying lying;
  InstalledModule::Need need = InstalledModule::Need::Optional;
  bool usable = false;
  std::string fault{};  // a part of the reason, after the module's path; empty: no fault
};

class FolderOfModules : public ::testing::Test {
 protected:
  // Puts what `lying` says into the folder as `name`.
  void place(Lying lying, const std::string& name) const {
    const char* source = nullptr;
    switch (lying) {
      case Lying::Nothing:
        return;
      case Lying::ProgramsModule:
        source = LEAFTURN_CUPS_MODULE;
        break;
      case Lying::OtherBuildsModule:
        source = LEAFTURN_FOREIGN_MODULE;
        break;
      case Lying::ModuleMissingALibrary:
        source = LEAFTURN_LOST_LIBRARY_MODULE;
        break;
      case Lying::ModuleMissingAFunction:
        source = LEAFTURN_CHANGED_LIBRARY_MODULE;
        break;
      case Lying::PlainLibrary:
        source = LEAFTURN_PLAIN_LIBRARY;
        break;
    }
    std::filesystem::copy_file(source, folder.path(name));
  }

  testing::TempFolder folder;
};

class ModuleInTheFolder : public FolderOfModules,
                          public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(ModuleInTheFolder, IsUsedOnlyWhenOfThisBuildAndSaysWhyNot) {
  place(GetParam().lying, "leafturn-cups.so");
  InstalledModule module("leafturn-cups.so", GetParam().need, folder.root());
  EXPECT_EQ(module.symbol("leafturn_make_cups_printer") != nullptr, GetParam().usable);
  if (GetParam().fault.empty()) {
    EXPECT_EQ(module.fault(), "");
  } else {
    EXPECT_EQ(module.fault().find(folder.path("leafturn-cups.so").string() + ": "), 0u)
        << module.fault();
    EXPECT_NE(module.fault().find(GetParam().fault), std::string::npos) << module.fault();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleInTheFolder,
    ::testing::Values(
        ModuleCase{
            .name = "the program's own module", .lying = Lying::ProgramsModule, .usable = true},
        ModuleCase{.name = "an optional module not installed", .lying = Lying::Nothing},
        ModuleCase{.name = "a required module not installed",
                   .lying = Lying::Nothing,
                   .need = InstalledModule::Need::Required,
                   .fault = "No such file or directory"},
        ModuleCase{
            .name = "a module of another build",
            .lying = Lying::OtherBuildsModule,
            .fault = "built for another version (0.0/another, not leafturn " LEAFTURN_BUILD ")"},
        ModuleCase{.name = "a library that shows no build",
                   .lying = Lying::PlainLibrary,
                   .fault = "not a module of leafturn (it shows no leafturn_module_build)"},
        ModuleCase{.name = "a module whose library is missing",
                   .lying = Lying::ModuleMissingALibrary,
                   .fault = "libleafturn-gone.so: cannot open shared object file"},
        ModuleCase{.name = "a module whose library lost a function it calls",
                   .lying = Lying::ModuleMissingAFunction,
                   .fault = "undefined symbol: leafturn_function_before_change"}),
    testing::CaseNamed());

// A module that could not be used at the first look is not looked for again, even once a good
// one lies there: the printer stays as the first look found it.
TEST_F(FolderOfModules, IsLookedForOnce) {
  InstalledModule module("leafturn-cups.so", InstalledModule::Need::Required, folder.root());
  EXPECT_EQ(module.symbol("leafturn_make_cups_printer"), nullptr);
  place(Lying::ProgramsModule, "leafturn-cups.so");
  EXPECT_EQ(module.symbol("leafturn_make_cups_printer"), nullptr);
}

// A CUPS module that is there and cannot be used is a printer that cannot be opened, though a
// port is there: the bytes never go to the port instead.
TEST_F(FolderOfModules, AnUnusableCupsModuleIsAPrinterFaultNotThePort) {
  place(Lying::OtherBuildsModule, "leafturn-cups.so");
  LinuxPrinterDevice device("/dev/null", "/dev/null", {}, folder.path("leafturn-cups.so"));
  PrinterChannel channel(device);
  EXPECT_EQ(testing::faultOf(channel, "x"), FaultCode::DeviceUnavailable);
  EXPECT_EQ(testing::faultOf(channel, "x"), FaultCode::DeviceUnavailable);
  channel.close();
  ASSERT_EQ(device.moduleFaults().size(), 1u);
  EXPECT_NE(device.moduleFaults()[0].find("built for another version"), std::string::npos);
}

// Without a CUPS module at all there is no CUPS printer: the port is the printer.
TEST_F(FolderOfModules, WithoutACupsModuleThePortIsThePrinter) {
  LinuxPrinterDevice device("/dev/null", "/dev/null", {}, folder.path("leafturn-cups.so"));
  PrinterChannel channel(device);
  EXPECT_NO_THROW(channel.printItem("x", ItemSeparator::LineEnd));
  channel.close();
  EXPECT_TRUE(device.moduleFaults().empty());
}

}  // namespace
}  // namespace leafturn::host
