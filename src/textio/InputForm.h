#pragma once

namespace leafturn {

// The two flags given with every question.
struct InputForm {
  bool questionMark = false;  // write "? " after the prompt
  bool stayOnLine = false;    // no line end after Enter
};

}  // namespace leafturn
