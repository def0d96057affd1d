#pragma once

#include <string>
#include <vector>

#include "textio/OutputChannel.h"

namespace leafturn::testing {

// An output device that keeps its lines as text, with a chosen width.
class RecordingChannel : public OutputChannel {
 public:
  explicit RecordingChannel(int width) : width_(width) {}

  int column() const override { return static_cast<int>(lines.back().size()); }
  int width() const override { return width_; }
  void endLine() override { lines.emplace_back(); }
  void writeChar(std::uint8_t byte) override { lines.back().push_back(static_cast<char>(byte)); }

  std::vector<std::string> lines{1};

 private:
  int width_;
};

}  // namespace leafturn::testing
