#pragma once

namespace leafturn {

// Where the dialogue continues after a fault: the head of the per-document dialogue, or the
// printer-ready prompt in front of the odd-page pass.
enum class ResumePoint { Top, Ready };

}  // namespace leafturn
