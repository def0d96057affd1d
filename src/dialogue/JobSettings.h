#pragma once

#include <string>

#include "dialogue/YesNo.h"

namespace leafturn {

// The answers that govern one document. One instance lives for the whole run; the dialogue
// overwrites its fields question by question and resets nothing else between documents.
struct JobSettings {
  std::string fileName;
  double linesPerPage = 0;  // after the clamp: strictly between 0 and 60, or exactly 60
  std::string pageNumberAnswer;

  bool numberPages() const { return isYes(pageNumberAnswer); }
};

}  // namespace leafturn
