/*
 * Runs each cell through readDateCell under both orders, expecting the same day unless two bare
 * numbers leave the order to decide, and checks which country codes pick month first.
 */
#include "core/sheet/date_cell.h"

#include <gtest/gtest.h>

namespace velmora::sheet {
namespace {

TEST(DateCell, ReadingByTheFarmsOrder) {
  // A cell is JSON, so text, numbers and null all go through the one entry point.
  struct Case {
    json cell;
    const char* dayFirst;    // a farm in Pakistan; "" when not a date
    const char* monthFirst;  // a farm in the United States
  } cases[] = {
      {"03/04/2023", "2023-04-03", "2023-03-04"},
      {"2023-04-03", "2023-04-03", "2023-04-03"},
      {"3-Apr-2023", "2023-04-03", "2023-04-03"},
      {"April 3, 2023", "2023-04-03", "2023-04-03"},
      {"3rd April 2023", "2023-04-03", "2023-04-03"},
      {"  3   April   2023 ", "2023-04-03", "2023-04-03"},
      {"Sept. 3, 2023", "2023-09-03", "2023-09-03"},
      {"3 sep 23", "2023-09-03", "2023-09-03"},
      {"2023 Apr 3", "2023-04-03", "2023-04-03"},
      {"2023/4/3", "2023-04-03", "2023-04-03"},
      {"2023-04-03T10:15:00Z", "2023-04-03", "2023-04-03"},
      {"2023-04-03 10:15", "2023-04-03", "2023-04-03"},
      {"13.04.23", "2023-04-13", ""},
      {"04.13.2023", "", "2023-04-13"},
      {45019, "2023-04-03", "2023-04-03"},
      {45019.5, "2023-04-03", "2023-04-03"},
      {"2023-02-29", "", ""},
      {"2024-02-29", "2024-02-29", "2024-02-29"},
      {"31/04/2023", "", ""},
      {"1899-12-31", "", ""},
      {"2023-04/03", "", ""},
      {"Apr 2023", "", ""},
      {"Foo 3 2023", "", ""},
      {"tomorrow", "", ""},
      {"", "", ""},
      {nullptr, "", ""},
      {-3, "", ""},
  };
  // value_or("") turns none into the empty string the table uses for "not a date".
  for (const auto& c : cases) {
    EXPECT_EQ(readDateCell(c.cell, DateOrder::DayFirst).value_or(""), c.dayFirst) << c.cell.dump();
    EXPECT_EQ(readDateCell(c.cell, DateOrder::MonthFirst).value_or(""), c.monthFirst) << c.cell.dump();
  }
}

TEST(DateCell, MonthFirstCountries) {
  // Lower case "us" is listed because the code is upper-cased before it is compared.
  for (const char* c : {"US", "us", "PR", "GU", "VI", "AS", "MP", "UM", "FM", "MH", "PW", "PH", "BZ"})
    EXPECT_EQ(dateOrderFor(std::string(c)), DateOrder::MonthFirst) << c;
  // Canada is day first here, because only the listed codes are month first.
  for (const char* c : {"PK", "GB", "IN", "CA"}) EXPECT_EQ(dateOrderFor(std::string(c)), DateOrder::DayFirst) << c;
  EXPECT_EQ(dateOrderFor(std::nullopt), DateOrder::DayFirst);
}

}  // namespace
}  // namespace velmora::sheet
