#pragma once

namespace leafturn {

// Where the dialogue continues after a fault: the head of the per-document dialogue, the
// printer-ready prompt in front of the odd-page pass, or the turn-over prompt in front of the
// even-page pass (for an even pass the printer lost whole, printed again).
enum class ResumePoint { Top, Ready, TurnOver };

}  // namespace leafturn
