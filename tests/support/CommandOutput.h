#pragma once

#include <cstdio>
#include <string>

namespace leafturn::testing {

// What a shell command writes to its standard output, its errors dropped; empty when it cannot
// be started.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

}  // namespace leafturn::testing
