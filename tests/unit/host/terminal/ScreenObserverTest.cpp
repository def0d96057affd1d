#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <new>

#include "TerminalFixtures.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalScreen.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::testing {
namespace {

// A screen that is gone is no longer told about the terminal: the session outlives it (the
// program's terminal holds both) and a resize after the screen's end must not reach it. The
// screen's bytes are wiped after its end, so that a call into it would crash.
TEST(ScreenObserverTest, AScreenThatIsGoneIsNoLongerToldOfChanges) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const host::TerminalCapabilities capabilities = xtermCapabilities();
  const host::TerminalGlyphs glyphs = host::TerminalGlyphs::utf8();
  RecordingOutput output;
  {
    host::TerminalSession session(capabilities, pipeFds[0], pipeFds[1]);
    alignas(host::TerminalScreen) unsigned char storage[sizeof(host::TerminalScreen)];
    auto* screen = new (storage) host::TerminalScreen(capabilities, glyphs, output, {}, &session);
    screen->~TerminalScreen();
    std::memset(storage, 0, sizeof storage);
    raise(SIGWINCH);
    EXPECT_TRUE(session.actOnSignals()) << "the resize is still taken";
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace leafturn::testing
