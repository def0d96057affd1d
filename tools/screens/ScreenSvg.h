#pragma once

#include <string>

#include "support/EmulatedTerminal.h"

namespace leafturn::tools {

// The emulated terminal's screen as a picture: one monospace <text> per row, the cursor drawn in
// its current shape, every glyph kept as text so that box drawing stays selectable.
std::string renderScreenSvg(const testing::EmulatedTerminal& screen, const std::string& title);

}  // namespace leafturn::tools
