#pragma once
// Cells and lines of the exported CSV files. Both exports write UTF-8 with
// a byte-order mark (so a spreadsheet reads Urdu right) and CR LF line ends;
// they differ only in which text counts as a formula to be defused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/snapshot.h"

namespace velmora::exporting {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kLineEnd = "\r\n";

// Export records takes "+7" as a number; the download only a plain number
// with an optional minus (and an exponent), so there "+7" is guarded.
enum class Guard { Records, Download };

// Text a spreadsheet would run as a formula: it starts with = + - @, a tab
// or a carriage return and is not a plain number of that export's kind.
bool needsFormulaGuard(std::string_view text, Guard guard);

// A number as the exports write it, in both CSV and JSON: whole values
// without a fraction ("3", not "3.0"), others in their shortest exact form.
std::string numberText(double value);

// The CSV field of one value read from the database: null is empty;
// text gets the formula guard; a cell holding a quote, a comma, a CR or LF,
// or white space at either end is quoted with its quotes doubled. A number
// that is not finite is empty in Export records and its name in the download.
std::string csvField(const db::RowCursor& row, int column, Guard guard);
std::string csvTextField(std::string_view text, Guard guard);
// Quoting alone, for cells that are never formulas (headers, counts).
std::string quoteField(std::string_view cell);

// Joins fields with commas and ends the line with CR LF.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace velmora::exporting
