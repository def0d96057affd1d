#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "support/FakeKeyboard.h"
#include "support/FakeScreenDevice.h"
#include "textio/Console.h"
#include "textio/KeyboardInput.h"

namespace leafturn::testing {

// Remembers the cursor of every show, so that the shape during each key wait can be checked.
class RecordingScreen : public FakeScreenDevice {
 public:
  void show(const ScreenImage& image, const CursorState& cursor) override {
    FakeScreenDevice::show(image, cursor);
    cursors.push_back(cursor);
  }
  std::vector<CursorState> cursors;
};

// One step of a key script: typed bytes (one group) or a single key.
using Step = std::variant<std::string_view, Key, ExtendedKey>;

// The console as the dialogue sets it up (text window rows 7 to 25) with a scripted keyboard.
struct LineInputRig {
  LineInputRig() { console.setTextWindow(7, 25); }

  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (auto* text = std::get_if<std::string_view>(&step)) keyboard.type(*text);
      if (auto* key = std::get_if<Key>(&step)) keyboard.press(*key);
      if (auto* extended = std::get_if<ExtendedKey>(&step)) keyboard.press(*extended);
    }
  }
  void playLine(const std::vector<Step>& steps) {
    play(steps);
    keyboard.press(Key::character('\r'));
  }

  // A row as the screen shows it once the console is shown on it; and without trailing blanks.
  std::string shownRow(int r) {
    console.refresh();
    return screen.row(r);
  }
  std::string row(int r) {
    std::string text = shownRow(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::pair<int, int> cursor() const { return {console.cursorRow(), console.cursorColumn()}; }

  RecordingScreen screen;
  Console console{screen};
  FakeKeyboard keyboard;
  KeyboardInput input{console, keyboard};
};

class LineInputFixture : public ::testing::Test, public LineInputRig {};

}  // namespace leafturn::testing
