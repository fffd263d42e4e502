#pragma once
// A sheet as the rows an import route is given (and a linked PC sends to
// the Farm Server): a list of rows, each a list of cells, where text is a
// string, a number a number, a date "YYYY-MM-DD" and an empty cell null.
#include "core/sheet/sheet.h"
#include "core/util/json.h"

namespace velmora::sheet {

json rowsJson(const Sheet& sheet);

}  // namespace velmora::sheet
