#pragma once

#include <string_view>

#include "textio/ProcessorVectors.h"

namespace leafturn {

// What a printer that counts bytes gets of plain lines whose ends are LF alone: each byte as it
// stands, and a CR before every LF that does not follow one.
//
// Copies `lines`, plain lines each with fewer than 80 bytes before its LF (they fit the printed
// line), to `out` with every line end made CR LF; gives the end of the copy. `out` has room for
// the lines and their added CRs, and nothing is stored past them. Copies with the vectors of
// `width`, which the processor runs.
char* copyEndingInCrLf(std::string_view lines, char* out, VectorWidth width = widestVectorWidth());

}  // namespace leafturn
