#pragma once

namespace leafturn::host {

// How long a job's connection waits for a scheduler that takes or sends nothing. libcups alone
// waits for ever on a scheduler that stops reading a job; no healthy scheduler is silent this
// long. And how long a job handed over is watched for a scheduler that aborts it at once. The
// CUPS printer takes the silence from LEAFTURN_CUPS_SILENCE_SECONDS and the watch from
// LEAFTURN_CUPS_WATCH_MS where they are set (a slow network scheduler, a test).
struct CupsTimeouts {
  int connectMs = 10000;
  double silenceSeconds = 10.0;
  int watchMs = 1500;
};

}  // namespace leafturn::host
