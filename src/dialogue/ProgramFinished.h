#pragma once

namespace leafturn {

// Thrown by ProgramEnd once everything is closed; the dialogue's top level returns `status`, the
// process's exit status, to the program entry.
struct ProgramFinished {
  int status = 0;
};

}  // namespace leafturn
