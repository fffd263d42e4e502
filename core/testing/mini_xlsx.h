#pragma once
// Test and benchmark support: small XLSX workbooks written part by part, to
// try what a spreadsheet program seldom writes (inline texts, the 1904 date
// system, damaged parts) and to make large files quickly.
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

// A zip holding exactly these parts (name, bytes), deflated.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts);

struct MiniBook {
  std::string sheetData;            // the <sheetData> element's content
  std::vector<std::string> shared;  // shared texts, in order
  std::string numFmts;              // <numFmt> elements
  std::vector<int> cellStyles{0};   // each style's numFmtId
  bool date1904 = false;
};
// The workbook as a zip, with its relationships, one sheet, styles and shared texts.
std::string xlsxOf(const MiniBook& book);

// The XML of a row of inline text cells, for building `sheetData`.
std::string inlineRow(int number, const std::vector<std::string>& texts);

}  // namespace velmora::testing
