#include "host/terminal/StopRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <ostream>

#include "TerminalFixtures.h"
#include "devices/SessionEnded.h"
#include "host/terminal/TerminalSession.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

// What the keyboard finds when it is asked for the break.
enum class Keys { None, Break, TerminalGone };

// A keyboard that only answers whether the break was typed.
class BreakKeyboard final : public KeyboardDevice {
 public:
  explicit BreakKeyboard(Keys keys) : keys_(keys) {}
  Key readKey() override { return {}; }
  bool keyWaiting() override { return false; }
  bool breakTyped() override {
    if (keys_ == Keys::TerminalGone) throw SessionEnded{.status = 0, .message = {}, .signal = 0};
    return keys_ == Keys::Break;
  }
  void discardTypeAhead() override {}
  bool isConsole() const override { return true; }

 private:
  Keys keys_;
};

struct StopCase {
  const char* name;
  Keys keys;
  int signal;  // raised before the question, 0 for none
  bool stop;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class StopRequestTest : public ::testing::TestWithParam<StopCase> {};

// The question a wait inside libcups asks: an ending signal that came, the break key, and a
// terminal that went away while the keys were read all stop it; nothing is thrown from it.
TEST_P(StopRequestTest, StopsForAnEndingSignalTheBreakAndATerminalGone) {
  const host::TerminalCapabilities capabilities = xtermCapabilities();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  {
    host::TerminalSession session(capabilities, pipeFds[0], pipeFds[1]);  // no terminal: no raw
    if (GetParam().signal != 0) std::raise(GetParam().signal);
    BreakKeyboard keyboard(GetParam().keys);
    host::StopRequest request(keyboard);
    EXPECT_EQ(host::StopRequest::requested(&request), GetParam().stop);
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, StopRequestTest,
    ::testing::Values(
        StopCase{.name = "nothing came", .keys = Keys::None, .signal = 0, .stop = false},
        StopCase{.name = "the break key", .keys = Keys::Break, .signal = 0, .stop = true},
        StopCase{
            .name = "the terminal gone", .keys = Keys::TerminalGone, .signal = 0, .stop = true},
        StopCase{.name = "SIGTERM", .keys = Keys::None, .signal = SIGTERM, .stop = true},
        StopCase{.name = "a resize only", .keys = Keys::None, .signal = SIGWINCH, .stop = false}),
    CaseNamed());

}  // namespace
}  // namespace leafturn::testing
