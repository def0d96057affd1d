#pragma once

namespace leafturn::host {

// How long a job's connection waits for a scheduler that takes or sends nothing. libcups alone
// waits for ever on a scheduler that stops reading a job; no healthy scheduler is silent this
// long.
struct CupsTimeouts {
  int connectMs = 10000;
  double silenceSeconds = 10.0;
};

}  // namespace leafturn::host
