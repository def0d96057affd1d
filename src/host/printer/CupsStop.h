#pragma once

namespace leafturn::host {

// Whether the program is asked to stop now (an ending signal came, the break key was typed),
// for the waits inside libcups, which cannot give way to the program's own wait: asked each time
// the scheduler has taken or sent nothing for a fraction of a second. A plain function and its
// argument, which the CUPS module, with a C++ runtime of its own, can call: it throws nothing.
struct CupsStop {
  bool (*requested)(void* context) noexcept = nullptr;
  void* context = nullptr;
};

}  // namespace leafturn::host
