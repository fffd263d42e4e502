/*
 * Checks readCsv end to end through rowsJson, then the rules beside it: which text looks like a
 * date, which workbook formats mean a date, and how serial days and numbers become text.
 */
#include <gtest/gtest.h>

#include "core/sheet/number_formats.h"
#include "core/sheet/rows_json.h"
#include "core/sheet/sheet.h"
#include "core/sheet/text_cells.h"

namespace velmora::sheet {
namespace {

// Comparing through rowsJson lets expected rows be written as JSON literals, where null is an
// empty cell; Limits{} keeps every default limit.
json rowsOf(std::string_view csv) { return rowsJson(readCsv(csv, Limits{})); }

// Each case names one rule of the reader and prints that name on failure; a quoted "12" staying
// text while a bare 12 becomes a number shows that quoting decides the type.
TEST(CsvReader, RecordsFieldsAndTypes) {
  struct Case {
    const char* name;
    std::string csv;
    json rows;
  } cases[] = {
      {"plain", "a,b\n1,x\n", json::parse(R"([["a","b"],[1,"x"]])")},
      {"byte-order mark dropped", "\xEF\xBB\xBFtag_id\nC1\n", json::parse(R"([["tag_id"],["C1"]])")},
      {"CR LF and a lone CR end records", "a\r\nb\rc", json::parse(R"([["a"],["b"],["c"]])")},
      {"quotes keep commas, doubled quotes and line breaks", "\"x, y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
       json::parse(R"([["x, y","say \"hi\"","two\r\nlines"]])")},
      {"a quoted number stays text", "\"12\",12\n", json::parse(R"([["12",12]])")},
      {"empty lines and empty rows are dropped", "a\n\n,,\n b \n", json::parse(R"([["a"],[" b "]])")},
      {"empty cells inside a row are kept, trailing ones not", ",x,,\n", json::parse(R"([[null,"x"]])")},
      {"numbers", "1.5,-2,+3,.5,1e3\n", json::parse(R"([[1.5,-2,3,0.5,1000]])")},
      {"date-looking and zero-led cells stay text", "03/04/2023,2023-04-03,10.5.23,007,0,0.25\n",
       json::parse(R"([["03/04/2023","2023-04-03","10.5.23","007",0,0.25]])")},
      {"Windows-1252 text becomes UTF-8", "Caf\xE9,\x80\n", json::parse("[[\"Caf\xC3\xA9\",\"\xE2\x82\xAC\"]]")},
      {"text after a closing quote is kept", "\"ab\"c,d\n", json::parse(R"([["abc","d"]])")},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOf(c.csv), c.rows) << c.name;
}

TEST(CsvReader, RefusesWhatIsNotCsvText) {
  EXPECT_THROW(readCsv("a,\"open quote\nnever closed", Limits{}), SheetError);
  // The explicit length 7 keeps both NUL bytes, which a C string would cut off, and any NUL makes
  // the file refused.
  EXPECT_THROW(readCsv(std::string("a,b\n\0\0c", 7), Limits{}), SheetError);
}

TEST(CsvReader, StopsOneRowAfterTheLimit) {
  Limits l;
  l.maxRows = 3;
  // With maxRows 3 the rows h, 1 and 2 are kept; row 3 finds the limit reached, sets moreRows and
  // stops the reading.
  Sheet s = readCsv("h\n1\n2\n3\n4\n5\n", l);
  EXPECT_EQ(s.rows.size(), 3u);
  EXPECT_TRUE(s.moreRows);
  // Exactly three rows never meet a fourth, so moreRows stays false.
  EXPECT_FALSE(readCsv("h\n1\n2\n", l).moreRows);

  Limits cells;
  cells.maxCells = 5;
  // Cells count across rows: after a,b,c the count is 3, and f makes it 6, past 5.
  EXPECT_THROW(readCsv("a,b,c\nd,e,f\n", cells), SheetError);
}

TEST(TextCells, DateLookingRule) {
  for (const char* yes : {"3/4/2023", "2023-04-03", "1 2 3", "10.05.23", "1234/12/1234"}) EXPECT_TRUE(looksLikeDate(yes)) << yes;
  for (const char* no : {"3/4", "12345-1-1", "1-123-1", "2023-04-03T10:00", "a/1/2", "1.5"}) EXPECT_FALSE(looksLikeDate(no)) << no;
}

TEST(NumberFormats, DatesAreToldByTheirFormat) {
  for (int id : {14, 15, 22, 27, 36, 45, 47, 50, 58}) EXPECT_TRUE(isBuiltInDateFormat(id)) << id;
  // Ids just outside each range, such as 13, 23, 37, 44, 48, 49 and 59, are not dates.
  for (int id : {0, 1, 2, 10, 11, 12, 13, 23, 37, 44, 48, 49, 59}) EXPECT_FALSE(isBuiltInDateFormat(id)) << id;
  for (const char* yes : {"yyyy\\-mm\\-dd", "dd/mm/yyyy", "[$-409]d-mmm-yy;@", "[Red]mmm yyyy", "DD.MM.YYYY"})
    EXPECT_TRUE(isDateFormatCode(yes)) << yes;
  // "0\d" escapes its d and "[Blue]" is skipped as a bracket, so neither writes a date.
  for (const char* no : {"General", "0.00", "#,##0", "\"day\" 0", "0\\d", "[Blue]0.0", "0.00E+00"})
    EXPECT_FALSE(isDateFormatCode(no)) << no;
}

TEST(SerialDates, DaysFrom18991230) {
  EXPECT_EQ(serialToDate(45056), "2023-05-10");
  EXPECT_EQ(serialToDate(45056.75), "2023-05-10");  // the time of day does not move the day
  EXPECT_EQ(serialToDate(61), "1900-03-01");
  EXPECT_EQ(serialToDate(2958465), "9999-12-31");
  // 2958466 is the day after 9999-12-31, the last day kept.
  EXPECT_EQ(serialToDate(2958466), "");
  EXPECT_EQ(serialToDate(1), "");  // 1899-12-31
  EXPECT_EQ(serialToDate(-5), "");
  EXPECT_EQ(numberText(12), "12");
  EXPECT_EQ(numberText(1.5), "1.5");
  EXPECT_EQ(numberText(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace velmora::sheet
