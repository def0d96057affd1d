#pragma once

#include <string>
#include <vector>

namespace leafturn::tools {

// The printed lines of one sheet, as the printer received them up to the form feed that ejects
// it, without line ends.
using Sheet = std::vector<std::string>;

// Cuts the bytes of one pass into sheets: every form feed ejects one, an empty one included.
// What follows the last form feed stays in the printer and makes no sheet.
std::vector<Sheet> sheetsOf(const std::string& printerBytes);

// Prints the sample document through both passes of the program's own page printer, the way the
// walk through the screens answers (20 lines a page, page numbers), and draws the sheets of each
// pass and the turned stack between them. Throws when the passes do not give the sheets the
// picture explains: pages 1, 3, 5 in the odd pass; 2, 4 and an empty sheet in the even pass.
std::string renderSchemeSvg();

}  // namespace leafturn::tools
