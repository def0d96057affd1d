#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/PtyHarness.h"

namespace leafturn::testing {

inline const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
inline const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";

// Answers every question of a document up to the odd pass for the file `name`: no listing,
// 60 lines a page, no page numbers, confirmed, the printer ready.
inline ::testing::AssertionResult answerUpToTheOddPass(PtyHarness& harness,
                                                       const std::string& name) {
  for (const auto& [row, text, answer] : {
           std::tuple<int, std::string, std::string>{8, kDirectoryQuestion, "n"},
           {11, kFileNamePrompt, name},
           {14, "     printed page. Default is 60............:", ""},
           {17, "     Do you want page numbers (Y/n).........:", ""},
           {19, "     IS EVERYTHING OKAY (Y/n)...............:", ""},
           {9, "                             Press RETURN to Continue", ""},
       }) {
    if (auto answered = harness.answerAt(row, text, answer); !answered) return answered;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace leafturn::testing
