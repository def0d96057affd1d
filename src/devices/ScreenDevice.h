#pragma once

#include <string_view>

#include "devices/ScreenImage.h"

namespace leafturn {

// The machine's text screen, as the console model drives it. The model is the truth; the device
// only shows it, sending what changed.
class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;

  // Bring the visible screen up to date with the image and the cursor.
  virtual void show(const ScreenImage& image, const CursorState& cursor) = 0;
  // Rows top to bottom (1-based) of the model have just moved up by one. A hint that lets a
  // terminal scroll instead of repainting; the next show() is still given the whole image.
  virtual void scrolledUp(int top, int bottom) = 0;
  // The cursor has just left a row by a new line; `row` holds that row's 80 cells. A device that
  // is not a terminal writes completed lines as a transcript.
  virtual void lineCompleted(std::string_view row) = 0;
  virtual void bell() = 0;
  // False when the output is redirected away from the console.
  virtual bool isConsole() const = 0;
};

}  // namespace leafturn
