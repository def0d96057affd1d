#include "host/terminal/StopRequest.h"

#include "devices/SessionEnded.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

// A terminal that went away while the keys were read asks for the stop too: the look that
// follows the library's call meets it again and ends the session.
bool StopRequest::requested(void* request) noexcept {
  if (TerminalSession::endingSignalArrived()) return true;
  try {
    return static_cast<StopRequest*>(request)->keyboard_.breakTyped();
  } catch (const SessionEnded&) {
    return true;
  }
}

}  // namespace leafturn::host
