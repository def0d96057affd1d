/*
 * Checks how the folder of the printer modules is chosen from the folder the program runs from.
 * Each case builds a small tree with a build folder, a link to it and an unrelated folder, then
 * asks moduleFolderFor about one program folder. Only the build folder itself, directly or through
 * the link, is to be answered with the program's folder; the rest get the installed one. A last
 * test asks moduleFolder() about the running test program.
 */
#include "host/printer/ModuleFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace leafturn::host {
namespace {

// Where the program runs from, as /proc/self/exe names its folder.
enum class ProgramIn { Unknown, BuildFolder, LinkToBuildFolder, FolderInside, Elsewhere, Relative };

struct FolderCase {
  std::string name;
  ProgramIn program;
  bool fromBuildTree = false;  // else the installed folder
};

class ModuleFolderFor : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    tree.makeDirectory("build/tests");
    tree.makeDirectory("elsewhere");
    std::filesystem::create_directory_symlink(tree.path("build"), tree.path("link"));
    // A relative name is tried from the tree's own folder, where it would name the build folder.
    std::filesystem::current_path(tree.root());
  }
  // The working folder belongs to the whole process: left in this tree, it would become the
  // startFolder of the next case.
  void TearDown() override { std::filesystem::current_path(startFolder); }

  std::filesystem::path programFolder(ProgramIn program) const {
    switch (program) {
      case ProgramIn::Unknown:
        return {};
      case ProgramIn::BuildFolder:
        return tree.path("build");
      case ProgramIn::LinkToBuildFolder:
        return tree.path("link");
      case ProgramIn::FolderInside:
        return tree.path("build/tests");
      case ProgramIn::Elsewhere:
        return tree.path("elsewhere");
      case ProgramIn::Relative:
        return "build";
    }
    // Reached only by a value outside the enumerators; it yields the same empty path as Unknown.
    return {};
  }

  // Read while the fixture is constructed, so before SetUp moves the process into the tree.
  const std::filesystem::path startFolder = std::filesystem::current_path();
  testing::TempFolder tree;
};

TEST_P(ModuleFolderFor, IsTheProgramsFolderOnlyInTheBuildTree) {
  const std::filesystem::path installed = "/usr/lib/leafturn";
  const std::filesystem::path program = programFolder(GetParam().program);
  // Paths compare by spelling, not by the folder they reach: for the link case the answer must be
  // the tree's "link" path as passed in, and its target "build" would fail.
  EXPECT_EQ(moduleFolderFor(program, tree.path("build"), installed),
            GetParam().fromBuildTree ? program : installed);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ModuleFolderFor,
    ::testing::Values(
        FolderCase{.name = "program folder unknown", .program = ProgramIn::Unknown},
        FolderCase{
            .name = "the build folder", .program = ProgramIn::BuildFolder, .fromBuildTree = true},
        FolderCase{.name = "the build folder through a link",
                   .program = ProgramIn::LinkToBuildFolder,
                   .fromBuildTree = true},
        FolderCase{.name = "a folder inside the build folder", .program = ProgramIn::FolderInside},
        FolderCase{.name = "a copy elsewhere", .program = ProgramIn::Elsewhere},
        FolderCase{.name = "a relative folder", .program = ProgramIn::Relative}),
    testing::CaseNamed());

// This test program runs from a folder of its own inside the build tree, not from the program's.
TEST(ModuleFolder, OfAProgramOutsideTheBuildFolderIsTheInstalledOne) {
  // Compared by spelling too, so a trailing slash in the macro alone would make the two differ.
  EXPECT_EQ(moduleFolder(), std::filesystem::path(LEAFTURN_INSTALLED_MODULES));
}

}  // namespace
}  // namespace leafturn::host
