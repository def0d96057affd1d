#pragma once

namespace leafturn::host {

// The columns `character` takes on a printed line, as wcwidth says under a UTF-8 locale: 1, 2
// for an East Asian wide one, 0 for one that combines with the character before it; 1 for one
// wcwidth does not know.
int characterColumns(char32_t character);

}  // namespace leafturn::host
