/*
 * Checks, case by case, the formula guard of both exports, the guarding and quoting of text
 * fields, the number text and the CR LF line end that the exported files rely on.
 */
#include "core/export/csv_cells.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::exporting {
namespace {

struct GuardCase {
  const char* text;
  bool records;   // guarded in Export records
  bool download;  // guarded in the download
};

// Each case says whether Records and Download guard the text; they differ only on a leading plus
// and on exponents.
TEST(ExportCsv, FormulaGuardOfBothExports) {
  const GuardCase cases[] = {
      {"=SUM(A1)", true, true},
      {"-12.5", false, false},
      {"+7", false, true},
      {"-7", false, false},
      {"12", false, false},
      {"@user", true, true},
      {"\tindented", true, true},
      {"\rreturn", true, true},
      {"-", true, true},
      {"+", true, true},
      {"-1e5", true, false},
      {"-2.5E-3", true, false},
      {"-1e", true, true},
      {"-.5", true, true},
      {"-5.", true, true},
      {"+7.25", false, true},
      {"=1", true, true},
      {"Ghani & Sons / Dairy", false, false},
      {"", false, false},
      {" =SUM(A1)", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(needsFormulaGuard(c.text, Guard::Records), c.records) << c.text;
    EXPECT_EQ(needsFormulaGuard(c.text, Guard::Download), c.download) << c.text;
  }
}

TEST(ExportCsv, TextFieldsAreGuardedThenQuoted) {
  struct Case {
    const char* text;
    Guard guard;
    const char* field;
  };
  // The expected fields show the order of steps: the apostrophe is added first and quoting
  // follows, so a comma puts the quotes around the apostrophe too.
  const Case cases[] = {
      {"=SUM(A1)", Guard::Records, "'=SUM(A1)"},
      {"=SUM(A1,B1)", Guard::Download, "\"'=SUM(A1,B1)\""},
      {"+7", Guard::Records, "+7"},
      {"+7", Guard::Download, "'+7"},
      {"-12.5", Guard::Download, "-12.5"},
      {"plain", Guard::Download, "plain"},
      {"a,b", Guard::Download, "\"a,b\""},
      {"say \"hi\"", Guard::Download, "\"say \"\"hi\"\"\""},
      {"two\r\nlines", Guard::Records, "\"two\r\nlines\""},
      {"line\nbreak", Guard::Records, "\"line\nbreak\""},
      {" leading", Guard::Download, "\" leading\""},
      {"trailing ", Guard::Download, "\"trailing \""},
      {"\ttab first", Guard::Download, "'\ttab first"},
      {"غنی ڈیری", Guard::Download, "غنی ڈیری"},
      {"", Guard::Download, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(csvTextField(c.text, c.guard), c.field) << c.text;
}

TEST(ExportCsv, NumbersAsAScriptWritesThem) {
  struct Case {
    double value;
    const char* text;
  };
  // 1e20 stays in fixed form while 1e21 turns scientific, which is where numberText switches; -0.0
  // is written as 0.
  const Case cases[] = {
      {3.0, "3"},       {12.5, "12.5"},   {-12.5, "-12.5"}, {0.1, "0.1"},       {0.0, "0"},
      {-0.0, "0"},      {1e21, "1e+21"},  {2.5e22, "2.5e+22"}, {1e-7, "1e-7"},  {0.000001, "0.000001"},
      {123456789.125, "123456789.125"},   {1e20, "100000000000000000000"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(ExportCsv, LinesEndInCrLf) {
  // An empty last field still gets its comma, and a line with no fields is a bare CR LF.
  EXPECT_EQ(csvLine({"a", "\"b,c\"", ""}), "a,\"b,c\",\r\n");
  EXPECT_EQ(csvLine({}), "\r\n");
}

}  // namespace
}  // namespace velmora::exporting
