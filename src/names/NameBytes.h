#pragma once

namespace leafturn {

// True for "\" and "/".
bool isPathSeparator(char c);

// True for a byte no typed name may hold: control bytes, bytes from 127 up and "+,:;<=>[]|.
bool isRefusedByte(char c);

}  // namespace leafturn
