// XLSX and XLS: files saved by LibreOffice from the CSV beside them read as
// the same rows, dates included; hand-made workbooks cover what spreadsheet
// programs seldom write; damaged and cut files are refused, never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/sheet/rows_json.h"
#include "core/sheet/sheet.h"
#include "core/testing/mini_xlsx.h"

namespace velmora::sheet {
namespace {

using velmora::testing::inlineRow;
using velmora::testing::MiniBook;
using velmora::testing::xlsxOf;
using velmora::testing::zipOf;

// Reads a fixture from the source tree as raw bytes. A missing file fails the test and gives an
// empty string, so the read that follows fails as well.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/test-data/sheets/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Cells as text the way an import reads them, so a CSV's 2023-05-10 text
// and a workbook's date cell compare equal.
json asText(const Sheet& s) {
  json rows = rowsJson(s);
  for (auto& row : rows)
    for (auto& c : row)
      if (c.is_number()) c = numberText(c.get<double>());
  return rows;
}

TEST(WorkbookReader, SpreadsheetProgramFilesReadAsTheirCsv) {
  for (const char* name : {"animals", "milk", "animals-one-bad-row"}) {
    const json csv = asText(read(fixture(std::string(name) + ".csv")));
    ASSERT_GT(csv.size(), 2u) << name;
    for (const char* ext : {".xlsx", ".xls"}) {
      const std::string bytes = fixture(std::string(name) + ext);
      // The format is detected from the bytes themselves, not from the file name.
      EXPECT_EQ(formatOf(bytes), std::string(ext) == ".xlsx" ? Format::Xlsx : Format::Xls);
      EXPECT_EQ(asText(read(bytes)), csv) << name << ext;
    }
  }
  // The workbook counting its days from 1904 holds the same dates.
  EXPECT_EQ(asText(read(fixture("animals-1904.xlsx"))), asText(read(fixture("animals.csv"))));
}

TEST(WorkbookReader, DateCellsBecomeDaysOtherNumbersStayNumbers) {
  const Sheet s = read(fixture("animals.xlsx"));
  // Row 0 is the header; column 4 of the first data row holds the date in both formats.
  EXPECT_EQ(s.rows[1][4].kind, Cell::Kind::Date);
  EXPECT_EQ(s.rows[1][4].text, "2023-05-10");
  EXPECT_EQ(s.rows[1][8].kind, Cell::Kind::Number);
  EXPECT_EQ(s.rows[1][8].number, 1500);
  const Sheet x = read(fixture("animals.xls"));
  EXPECT_EQ(x.rows[1][4].kind, Cell::Kind::Date);
  EXPECT_EQ(x.rows[1][4].text, "2023-05-10");
}

TEST(WorkbookReader, HandMadeXlsx) {
  MiniBook b;
  b.shared = {"tag_id", "dob"};
  b.numFmts = R"(<numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="0.0"/>)";
  // Cell style numbers 0 to 3 map to general, the custom day-first date, the custom one-decimal
  // format and built-in format 14.
  b.cellStyles = {0, 164, 165, 14};
  b.sheetData = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                R"(<row r="3"><c r="B3" s="1"><v>45056</v></c><c r="D3" s="2"><v>7.5</v></c><c r="E3" t="b"><v>1</v></c></row>)"
                R"(<row r="4"><c r="A4" t="inlineStr"><is><r><t>K-</t></r><r><t>7</t></r><rPh><t>x</t></rPh></is></c>)"
                R"(<c r="B4" s="3"><v>0</v></c><c r="C4" t="str"><v>made</v></c><c r="D4" t="e"><v>#N/A</v></c></row>)";
  const json rows = rowsJson(read(xlsxOf(b)));
  // Row "r" attributes are not read, so the missing row 2 leaves no blank row. Gaps between cell
  // references come out as null, the <rPh> guide is left out of "K-7", and booleans and errors
  // come out as text.
  EXPECT_EQ(rows, json::parse(R"([["tag_id","dob"],[null,"2023-05-10",null,7.5,"TRUE"],["K-7",0,"made","#N/A"]])"));

  b.date1904 = true;
  b.sheetData = R"(<row><c s="1"><v>43594</v></c><c><v>43594</v></c></row>)";
  // With date1904 set, 43594 plus 1462 gives 45056, which is 2023-05-10. Only the date-styled cell
  // is shifted; the unstyled cell stays a number.
  EXPECT_EQ(rowsJson(read(xlsxOf(b))), json::parse(R"([["2023-05-10",43594]])"));

  MiniBook cells;  // cells without references follow one another
  cells.sheetData = inlineRow(1, {"a", "b", "c"});
  EXPECT_EQ(rowsJson(read(xlsxOf(cells))), json::parse(R"([["a","b","c"]])"));
}

TEST(WorkbookReader, DamagedFilesAreRefusedWithAMessage) {
  MiniBook good;
  good.shared = {"tag_id"};
  good.sheetData = R"(<row><c t="s"><v>0</v></c></row>)";
  const std::string xlsx = xlsxOf(good);
  const std::string xls = fixture("animals.xls");
  const std::string bareWorkbook = zipOf({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}});
  MiniBook missingText = good;
  missingText.sheetData = R"(<row><c t="s"><v>5</v></c></row>)";
  MiniBook brokenXml = good;
  brokenXml.sheetData = R"(<row><c t="s"><v>0</v></row>)";
  MiniBook farColumn = good;
  // Four column letters are one more than columnOf allows.
  farColumn.sheetData = R"(<row><c r="ZZZZ1"><v>1</v></c></row>)";

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"xlsx cut in half", xlsx.substr(0, xlsx.size() / 2)},
      {"xlsx without its last bytes", xlsx.substr(0, xlsx.size() - 10)},
      {"a zip that is not a workbook", zipOf({{"hello.txt", "hi"}})},
      {"a shared text that is not there", xlsxOf(missingText)},
      {"a sheet whose XML is broken", xlsxOf(brokenXml)},
      {"a column past the last", xlsxOf(farColumn)},
      {"xls cut in half", xls.substr(0, xls.size() / 2)},
      {"xls header only", xls.substr(0, 512)},
      {"xls with its middle overwritten", xls.substr(0, 1024) + std::string(2048, '\xFF') + xls.substr(3072)},
  };
  for (const auto& c : cases) {
    try {
      read(c.bytes);
      // Reaching this line means a damaged file was read without an error.
      ADD_FAILURE() << c.name << ": read";
    } catch (const SheetError& e) {
      EXPECT_FALSE(std::string(e.what()).empty()) << c.name;
    }
  }
  // A workbook with no sheets must raise NoSheetError in particular, which the loop above does not
  // check.
  EXPECT_THROW(read(bareWorkbook), NoSheetError);
}

TEST(WorkbookReader, AWorkbookThatUnpacksTooLargeIsRefused) {
  MiniBook big;
  big.sheetData = "<row><c t=\"inlineStr\"><is><t>" + std::string(3 * 1024 * 1024, 'x') + "</t></is></c></row>";
  Limits l;
  l.maxUnpackedBytes = 1024 * 1024;
  const std::string bytes = xlsxOf(big);
  // The run of 'x' compresses well, so the cap has to be applied to the unpacked size, not to the
  // file size.
  EXPECT_LT(bytes.size(), 100000u);  // a small file...
  EXPECT_THROW(read(bytes, l), SheetError);  // ...that would unpack to 3 MiB
}

TEST(WorkbookReader, RowLimitStopsReadingWorkbooks) {
  MiniBook b;
  for (int r = 1; r <= 10; ++r) b.sheetData += inlineRow(r, {"row" + std::to_string(r)});
  Limits l;
  l.maxRows = 4;
  const Sheet s = read(xlsxOf(b), l);
  EXPECT_EQ(s.rows.size(), 4u);
  // moreRows tells the caller that reading stopped at the limit, not at the end of the sheet.
  EXPECT_TRUE(s.moreRows);
}

}  // namespace
}  // namespace velmora::sheet
