#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/DialogueAnswers.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

const std::string kTurnOver = "                           Press any <key> to continue";
const std::string kAnother = "                  Do you want to process another document(Y/n)?";

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

std::string mapsOf(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  return {std::istreambuf_iterator<char>(maps), {}};
}

// The printer fault the dialogue answers with its plain "? " wait, after the first line.
bool faultShown(const PtyHarness& harness) {
  return harness.row(12).starts_with("?");
}

// After the plain wait of a fault: Enter, then Enter at the file name question ends the run.
::testing::AssertionResult endAfterTheFault(PtyHarness& harness) {
  harness.type("\r");
  if (auto asked = harness.answerAt(8, kDirectoryQuestion, "n"); !asked) return asked;
  if (auto ended = harness.answerAt(11, kFileNamePrompt, ""); !ended) return ended;
  if (!PtyHarness::exitedWith(harness.waitForExit(), 0)) {
    return ::testing::AssertionFailure() << "no orderly end\n" << harness.screen().screenText();
  }
  return ::testing::AssertionSuccess();
}

class WithScheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<CupsSandbox>();
    cups->addTextQueue();
    folder.write("DOC.TXT", lines(10));
  }

  PtyOptions options(const std::string& queue) const {
    std::vector<std::string> environment = cups->environment();
    environment.push_back("PRINTER=" + queue);
    return {.workingDirectory = folder.root().string(), .environment = environment};
  }

  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

struct MapsCase {
  std::string name;
  std::string queue;
  bool rawClass = false;  // the queue is a class of the raw queue, made for the case
  std::vector<std::string> mapped;
  std::vector<std::string> notMapped{};
};

class LibrariesMapped : public WithScheduler, public ::testing::WithParamInterface<MapsCase> {};

// The program's own map, read while it waits at the turn-over with the odd pass printed.
TEST_P(LibrariesMapped, AfterTheOddPassAreThoseItsQueueNeeds) {
  if (GetParam().rawClass) cups->addClass(GetParam().queue, {CupsSandbox::kQueue});
  PtyHarness harness(options(GetParam().queue));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitForRow(11, kTurnOver)) << harness.screen().screenText();
  const std::string mapped = mapsOf(harness.pid());
  for (const std::string& library : GetParam().mapped) {
    EXPECT_NE(mapped.find(library), std::string::npos) << library;
  }
  for (const std::string& library : GetParam().notMapped) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Queues, LibrariesMapped,
    ::testing::Values(MapsCase{.name = "a raw queue",
                               .queue = CupsSandbox::kQueue,
                               .mapped = {"/leafturn-cups.so", "/libcups.so"},
                               .notMapped = {"/leafturn-pages.so", "/libcairo", "/libpango",
                                             "/libfontconfig", "/libfreetype"}},
                      MapsCase{.name = "a class of raw queues",
                               .queue = "rawclass",
                               .rawClass = true,
                               .mapped = {"/leafturn-cups.so", "/libcups.so"},
                               .notMapped = {"/leafturn-pages.so", "/libcairo", "/libpango",
                                             "/libfontconfig", "/libfreetype"}},
                      MapsCase{.name = "a rendering queue",
                               .queue = CupsSandbox::kTextQueue,
                               .mapped = {"/leafturn-cups.so", "/leafturn-pages.so", "/libcairo",
                                          "/libpango", "/libfontconfig"}}),
    testing::CaseNamed());

// Empty when the program can be run in a mount namespace of its own here.
std::string whyNoNamespace() {
  if (::geteuid() != 0) return "a mount namespace of its own needs root";
  if (std::system("unshare --mount true >/dev/null 2>&1") != 0) return "unshare --mount fails";
  return {};
}

// The program run in a mount namespace of its own, after `mounts` (commands of sh): what they
// mount is seen by the program alone, never by the tests beside it.
PtyOptions inNamespace(PtyOptions options, const std::string& mounts) {
  options.arguments = {"--mount",     "--", "/bin/sh", "-c", mounts + " && exec \"$0\"",
                       options.binary};
  options.binary = "/usr/bin/unshare";
  return options;
}

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

std::string bindOver(const std::string& module, const std::string& target) {
  return "mount --bind " + quoted(module) + " " + quoted(target);
}

struct RefusedCase {
  std::string name;
  std::string replaced;  // the build's module that another file stands for
  std::string by;
  std::string queue;
  std::string reason;  // after "leafturn: " and the module's path
};

class ModuleRefused : public WithScheduler, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  void SetUp() override {
    if (auto why = whyNoNamespace(); !why.empty()) GTEST_SKIP() << why;
    WithScheduler::SetUp();
  }
};

// A module there that cannot be used is a printer fault on the screen, nothing is printed on
// any queue, and the reason comes on the standard error once the terminal is back.
TEST_P(ModuleRefused, IsAPrinterFaultAndItsReasonComesAfterTheScreen) {
  const RefusedCase& c = GetParam();
  PtyHarness harness(inNamespace(options(c.queue), bindOver(c.by, c.replaced)));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitUntil([&] { return faultShown(harness); }))
      << harness.screen().screenText();
  ASSERT_TRUE(endAfterTheFault(harness));
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_TRUE(cups->capturedJobs(CupsSandbox::kQueue).empty());
  EXPECT_TRUE(cups->capturedJobs(CupsSandbox::kTextQueue).empty());
  const std::string& output = harness.output();
  const std::size_t reason = output.find("leafturn: " + c.replaced + ": " + c.reason);
  ASSERT_NE(reason, std::string::npos) << output;
  EXPECT_EQ(output.find('\x1b', reason), std::string::npos) << "the screen was not yet put back";
  EXPECT_EQ(harness.unrestored(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleRefused,
    ::testing::Values(
        RefusedCase{
            .name = "a CUPS module of another build",
            .replaced = LEAFTURN_CUPS_MODULE,
            .by = LEAFTURN_FOREIGN_MODULE,
            .queue = CupsSandbox::kQueue,
            .reason = "built for another version (0.0/another, not leafturn " LEAFTURN_BUILD ")"},
        RefusedCase{.name = "a CUPS module whose library is missing",
                    .replaced = LEAFTURN_CUPS_MODULE,
                    .by = LEAFTURN_LOST_LIBRARY_MODULE,
                    .queue = CupsSandbox::kQueue,
                    .reason = "libleafturn-gone.so: cannot open shared object file"},
        RefusedCase{
            .name = "a page layout module of another build",
            .replaced = LEAFTURN_PAGES_MODULE,
            .by = LEAFTURN_FOREIGN_MODULE,
            .queue = CupsSandbox::kTextQueue,
            .reason = "built for another version (0.0/another, not leafturn " LEAFTURN_BUILD ")"},
        RefusedCase{.name = "a page layout module whose library is missing",
                    .replaced = LEAFTURN_PAGES_MODULE,
                    .by = LEAFTURN_LOST_LIBRARY_MODULE,
                    .queue = CupsSandbox::kTextQueue,
                    .reason = "libleafturn-gone.so: cannot open shared object file"}),
    testing::CaseNamed());

// With /proc hidden the program cannot tell where it runs from: it looks for its modules only in
// the folder they are installed in, never in or above the current folder, where modules are
// planted under every name a relative path could give.
TEST(ModuleFolder, WithProcHiddenNoModuleIsLoadedFromTheCurrentFolder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs /proc to start";
#endif
  if (auto why = whyNoNamespace(); !why.empty()) GTEST_SKIP() << why;
  TempFolder folder;
  const std::string arch = LEAFTURN_LIBRARY_ARCHITECTURE;
  for (const std::string& place : std::vector<std::string>{
           "work/lib/" + arch + "/leafturn/", "lib/" + arch + "/leafturn/", "lib/leafturn/"}) {
    std::filesystem::create_directories(folder.path(place));
    for (const char* name : {"leafturn-cups.so", "leafturn-pages.so"}) {
      std::filesystem::copy_file(LEAFTURN_FOREIGN_MODULE, folder.path(place + name));
    }
  }
  folder.write("work/DOC.TXT", lines(10));
  const std::filesystem::path marker = folder.path("loaded");
  PtyHarness harness(inNamespace({.workingDirectory = folder.path("work").string(),
                                  .environment = {"LEAFTURN_LOADED_MARKER=" + marker.string()}},
                                 "mount -t tmpfs none /proc"));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  // No module and no port: the printer cannot be opened.
  ASSERT_TRUE(harness.waitUntil([&] { return faultShown(harness); }))
      << harness.screen().screenText();
  ASSERT_TRUE(endAfterTheFault(harness));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a planted module ran";
  EXPECT_EQ(harness.output().find("leafturn: "), std::string::npos) << "no module, no fault";
}

}  // namespace
}  // namespace leafturn::testing
