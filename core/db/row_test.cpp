#include "core/db/row.h"

#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/row_shape.h"
#include "core/finance/money.h"
#include "core/util/json_out.h"
#include "core/testing/temp_farm.h"

namespace velmora::db {
namespace {

using velmora::testing::TempDir;

// Stored amounts (two decimals) that a double times 100 lands just beside:
// each must come out as the paise a person wrote, by the books' own rule.
TEST(Row, MoneyCellsBecomeWholePaiseByTheBooksRule) {
  struct Case {
    double rupees;
    std::int64_t paise;
  };
  for (const Case& c : {Case{0.29, 29}, Case{0.57, 57}, Case{19.99, 1999}, Case{-0.07, -7}, Case{1234567.89, 123456789},
                        Case{99999999.99, 9999999999}}) {
    SCOPED_TRACE(c.rupees);
    EXPECT_EQ(paiseOf(c.rupees), c.paise);
    EXPECT_EQ(finance::toCents(c.rupees), c.paise);
  }
}

TEST(Row, EachStepsTypedCellsAndSurvivesANestedAskAndAThrow) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    // `name` has no type, so the 7 below stays a number, as a stray cell might.
    sql.run("CREATE TABLE cells (name, n INTEGER, amount REAL, note TEXT)");
    sql.run("INSERT INTO cells VALUES ('Gulabo', 3, 0.29, NULL), ('', 4, NULL, '12')");
    sql.run("INSERT INTO cells VALUES (7, NULL, 19.99, 'x')");
  });
  const std::string query = "SELECT name, n, amount, note FROM cells WHERE n IS NULL OR n >= ? ORDER BY rowid";
  db.read([&](Sql& sql) {
    std::vector<std::string> seen;
    sql.each(query, {0}, [&](const Row& r) {
      ASSERT_EQ(r.width(), 4);
      seen.push_back(r.optText(0).value_or("<none>") + "|" + std::to_string(r.integer(1)) + "|" +
                     std::to_string(r.paise(2)) + "|" + (r.isNull(3) ? "null" : std::string(r.text(3))) + "|" +
                     (r.optNumber(2) ? "number" : "no number"));
      // The same query asked from inside a row gets its own statement.
      int inner = 0;
      sql.each(query, {4}, [&](const Row&) { ++inner; });
      EXPECT_EQ(inner, 2);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Gulabo|3|29|null|number", "|4|0|12|no number", "<none>|0|1999|x|number"}));

    // A callback that throws leaves the statement ready for the next read.
    EXPECT_THROW(sql.each(query, {0}, [](const Row&) { throw std::runtime_error("stop"); }), std::runtime_error);
    int rows = 0;
    sql.each(query, {0}, [&](const Row&) { ++rows; });
    EXPECT_EQ(rows, 3);
  });
}

// Rows written straight into an answer read back as `all` reads them:
// integers, reals, text (with a broken byte mended), NULL and aliases; a
// shape turns 0/1 into false/true and leaves money out.
TEST(Row, WrittenRowsAnswerWhatAllReads) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    sql.run("CREATE TABLE t (id TEXT, n INTEGER, amount REAL, done INTEGER, note TEXT)");
    sql.run("INSERT INTO t VALUES ('a', 3, 0.29, 1, NULL), ('b', -4, 1e300, 0, 'x'), ('c', NULL, 12.5, NULL, '')");
    sql.run("UPDATE t SET note = CAST(X'47756CC3' AS TEXT) WHERE id = 'b'");
  });
  const std::string query = "SELECT id, n, amount AS rupees, done, note FROM t ORDER BY id";
  db.read([&](Sql& sql) {
    JsonOut out;
    writeRows(out, sql, query);
    const std::string text = out.take();
    EXPECT_EQ(json::parse(text), json::parse(sql.all(query).dump(-1, ' ', false, json::error_handler_t::replace)));

    writeRows(out, sql, query, {}, RowShape{{"done"}, {"rupees"}});
    EXPECT_EQ(json::parse(out.take()),
              json::parse(R"([{"id":"a","n":3,"done":true,"note":null},{"id":"b","n":-4,"done":false,"note":"Gul\uFFFD"},)"
                          R"({"id":"c","n":null,"done":null,"note":""}])"));
  });
}

}  // namespace
}  // namespace velmora::db
