// Every route of the route table, and every start-up route, meets a fixed
// set of bad bodies, parameters and queries. Whatever comes in, the answer
// is never a 500 and never a crash; a refusal is JSON with an `error` (and
// a well-formed `code` when it has one) and leaves every table as it was.
// A new route is covered by being in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <regex>
#include <set>

#include "core/app/route_table.h"
#include "core/testing/temp_farm.h"

namespace velmora {
namespace {

using testing::TempDir;
using testing::TestCore;

// Routes answered before the table (not rows of it); each is listed here.
const std::vector<std::pair<std::string, std::string>> kStartupRoutes = {
    {"GET", "/api/app/status"},           {"GET", "/api/app/countries"},       {"POST", "/api/app/farm"},
    {"POST", "/api/app/sign-in"},         {"POST", "/api/app/sign-out"},       {"POST", "/api/app/owner-login"},
    {"POST", "/api/app/password"},        {"GET", "/api/app/backups"},         {"POST", "/api/app/backups/hour"},
    {"POST", "/api/app/backups/preview"}, {"POST", "/api/app/backups/restore"}, {"GET", "/api/app/backups/drives"},
    {"GET", "/api/app/backups/progress"}, {"POST", "/api/app/backups/copy"},
};

// Every field name any route reads; each bad body gives all of them one bad value.
const char* const kFieldNames[] = {
    "id",       "animal_id",  "tag_id",   "breed",   "sex",       "life_stage",   "dob",      "parity",   "sire_id",
    "dam_id",   "sire_tag",   "dam_tag",  "notes",   "note",      "purchase_price", "paid_from", "paid_into", "date",
    "recorded_at", "kg",      "method",   "event",   "amount",    "reason",       "name",     "kind",     "phone",
    "action",   "key",        "through",  "year_end", "counted",  "what",         "timezone", "country",  "gps_lat",
    "gps_lng",  "feed_store", "tmr",      "login_id", "loginId",  "password",     "current",  "next",     "template",
    "access",   "role",       "hour",     "login",   "party_id",  "account",      "into",     "paid",     "paid_now_with",
    "status",   "openings",   "lines",    "parties", "people",    "money",        "job",      "disabled", "active",
    "from",     "to",         "path",     "drive",   "report"};

json everyField(const json& value) {
  json body = json::object();
  for (const char* key : kFieldNames) body[key] = value;
  return body;
}

std::string deepArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
std::string deepObjects(std::size_t depth) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(depth, '}');
  return s;
}

struct BadBody {
  const char* what;
  std::string text;
  // False when the values may be sound for some field (a name of digits, a
  // password that looks like a date): then a route may take it.
  bool neverSound = true;
};

std::vector<BadBody> badBodies() {
  const std::string big(100 * 1024, 'x');
  return {
      {"cut-off JSON", "{\"name\": \"Gr"},
      {"not JSON", "tag_id=1&sex=female"},
      {"a list", "[]"},
      {"a bare text", "\"text\""},
      {"null", "null"},
      {"a number past double", "1e999"},
      {"50,000 open lists", std::string(50000, '[')},
      {"deeply nested lists", deepArrays(5000)},
      {"deeply nested objects", deepObjects(5000)},
      {"fields as lists", everyField(json::array({1, 2})).dump()},
      {"fields as objects", everyField(json{{"a", 1}}).dump()},
      {"fields as booleans", everyField(true).dump()},
      {"huge numbers", everyField(1e308).dump(), false},
      {"huge negative numbers", everyField(-1e308).dump(), false},
      {"negative numbers", everyField(-1).dump(), false},
      {"digits past any whole number", everyField("99999999999999999999").dump(), false},
      {"impossible dates", everyField("2026-02-31").dump(), false},
      {"far future dates", everyField("2999-12-31").dump(), false},
      {"100 KB texts", everyField(big).dump(), false},
      {"texts with NUL", everyField(std::string("a\0b", 3)).dump()},
      {"texts with control characters", everyField("a\x01\x1b[2Jb\r\n").dump()},
      {"a key with NUL", json{{std::string("na\0me", 5), "x"}}.dump()},
      {"nesting inside fields", everyField(json::parse(deepArrays(20))).dump(), false},
      {"broken UTF-8", "{\"name\": \"\xff\xfe\"}"},
  };
}

const std::vector<std::string> kBadParams = {
    "%00", "%ZZ", "..%2F..%2Fetc%2Fpasswd", std::string(100 * 1024, '9'), "00000000-0000-4000-8000-999999999999",
    "-1",  "%0A", "2026-02-31"};

const std::string kBadQuery =
    "from=2026-02-31&to=9999-99-99&status=%00&report=%ZZ&account=99999999999999999999&limit=-1&page=1e999&x";

// Every table's rows, as one text: equal texts mean nothing changed.
std::string tablesText(Core& core) {
  std::string out;
  core.database()->read([&](db::Sql& sql) {
    for (const auto& t : sql.all("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {})) {
      const std::string name = t["name"].get<std::string>();
      out += name + ":" + sql.all("SELECT * FROM \"" + name + "\" ORDER BY rowid", {}).dump() + "\n";
    }
  });
  return out;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
    auto farm = t.createFarm();
    ASSERT_EQ(farm.status, 200);
    userId = farm.body["userId"].get<std::string>();
    auto cow = t.call("POST", "/api/animals", json{{"tag_id", "C1"}, {"sex", "female"}, {"life_stage", "milking_cow"}});
    ASSERT_EQ(cow.status, 200) << cow.body.dump();
    cowId = cow.body["animal_id"].get<std::string>();
    auto party = t.call("POST", "/api/finance/parties", json{{"kind", "buyer"}, {"name", "Dairy Co"}});
    ASSERT_LT(party.status, 300) << party.body.dump();
    partyId = party.body["party"]["id"].get<std::string>();
    t.core().database()->read([&](db::Sql& sql) {
      if (auto e = sql.one("SELECT id FROM fin_entries LIMIT 1")) entryId = (*e)["id"].get<std::string>();
    });
  }

  // The path with its parameters filled by records that exist, so the
  // bodies reach the checks behind the lookup.
  std::string realPath(const std::string& pattern) {
    std::string out;
    std::size_t start = 0;
    while (start <= pattern.size()) {
      auto slash = pattern.find('/', start);
      std::string seg = pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!seg.empty() && seg[0] == ':') {
        if (seg == ":userId") seg = userId;
        else if (pattern.find("/parties/") != std::string::npos) seg = partyId;
        else if (pattern.find("/entries/") != std::string::npos) seg = entryId;
        else seg = cowId;
      }
      out += seg;
      if (slash == std::string::npos) break;
      out += "/";
      start = slash + 1;
    }
    return out;
  }

  std::vector<std::string> pathsWithBadParams(const std::string& pattern) {
    std::vector<std::string> out;
    if (pattern.find(':') == std::string::npos) return out;
    for (const auto& bad : kBadParams) {
      std::string path = std::regex_replace(pattern, std::regex(":[A-Za-z]+"), "@");
      std::string filled;
      for (char c : path) filled += c == '@' ? bad : std::string(1, c);
      out.push_back(filled);
    }
    return out;
  }

  // One request: never 500, always JSON; a refusal carries its error and
  // changes no table.
  void expectSound(const std::string& method, const std::string& url, const std::string& body, const std::string& what,
                   bool neverSound = true) {
    const std::string before = tablesText(t.core());
    api::Request r = api::requestFromUrl(method, url, body);
    const api::Response answer = t.core().handle(r);
    const std::string where = method + " " + url.substr(0, 120) + " with " + what;
    ASSERT_NE(answer.status, 500) << where << ": " << answer.body.substr(0, 300);
    // The farm-data download answers its ZIP file, and only with no body.
    if (answer.status == 200 && answer.contentType == "application/zip") {
      EXPECT_EQ(body, "") << where;
      return;
    }
    const json parsed = json::parse(answer.body, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << where << " did not answer JSON";
    if (answer.status >= 400) {
      ASSERT_TRUE(parsed.is_object() && parsed.contains("error") && parsed["error"].is_string() &&
                  !parsed["error"].get<std::string>().empty())
          << where << ": " << answer.body.substr(0, 300);
      if (parsed.contains("code"))
        EXPECT_TRUE(std::regex_match(parsed["code"].get<std::string>(), std::regex("[a-z0-9_]+"))) << where;
      EXPECT_EQ(parsed["error"].get<std::string>().find('\0'), std::string::npos) << where;
      ASSERT_EQ(tablesText(t.core()), before) << where << " was refused but changed a table";
    } else {
      // Only a route that reads, or one that needs no body at all, may take
      // a bad body and succeed.
      if (neverSound)
        EXPECT_TRUE(method == "GET" || method == "DELETE" || kBodyless.count(url.substr(0, url.find('?'))))
            << where << " accepted: " << answer.body.substr(0, 300);
    }
  }

  // Routes that take no body: any body is ignored.
  const std::set<std::string> kBodyless = {"/api/app/sign-out", "/api/app/backups", "/api/app/backups/progress",
                                           "/api/farm/export", "/api/export/records"};
  TempDir docs;
  TestCore t;
  std::string userId, cowId, partyId, entryId;
};

TEST_F(BadInput, EveryRouteMeetsBadBodiesParamsAndQueries) {
  std::vector<std::pair<std::string, std::string>> routes = kStartupRoutes;
  for (const auto& row : routeTable()) routes.emplace_back(row.method, row.path);
  // Deletions last: the records they take are the ones the others name.
  std::stable_partition(routes.begin(), routes.end(), [](const auto& r) { return r.first != "DELETE"; });
  ASSERT_GT(routes.size(), kStartupRoutes.size());
  const auto bodies = badBodies();
  for (const auto& [method, pattern] : routes) {
    const std::string path = realPath(pattern);
    for (const auto& b : bodies) expectSound(method, path, b.text, b.what, b.neverSound);
    expectSound(method, path + "?" + kBadQuery, "", "a bad query");
    for (const auto& bad : pathsWithBadParams(pattern)) expectSound(method, bad, "{}", "a bad parameter");
    if (HasFatalFailure()) return;
  }
}

// Every row of every table, one text per row.
std::multiset<std::string> rowsOf(Core& core) {
  std::multiset<std::string> out;
  core.database()->read([&](db::Sql& sql) {
    for (const auto& t : sql.all("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {})) {
      const std::string name = t["name"].get<std::string>();
      for (const auto& row : sql.all("SELECT * FROM \"" + name + "\"", {})) out.insert(name + ": " + row.dump());
    }
  });
  return out;
}

// What one request wrote: the rows it added ("+") and took away ("-"), with
// the ids it made and the animal it named written as placeholders, so two
// requests that store the same record give the same text.
std::vector<std::string> writtenBy(TestCore& t, const std::string& method, const std::string& path, const json& body,
                                   const std::string& animalId, const std::string& tag, int& status) {
  const auto before = rowsOf(t.core());
  std::string known;
  for (const auto& r : before) known += r;
  status = t.call(method, path, body).status;
  const auto after = rowsOf(t.core());
  std::vector<std::string> out;
  auto differ = [&](const std::multiset<std::string>& a, const std::multiset<std::string>& b, const char* sign) {
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (std::string row : only) {
      for (const auto& [from, to] : {std::pair{animalId, std::string("<animal>")}, std::pair{tag, std::string("<tag>")}})
        for (std::size_t at = row.find(from); at != std::string::npos; at = row.find(from, at + to.size()))
          row.replace(at, from.size(), to);
      std::string kept;
      auto it = std::sregex_iterator(row.begin(), row.end(), uuid);
      std::size_t at = 0;
      for (; it != std::sregex_iterator(); ++it) {
        kept += row.substr(at, it->position() - at);
        kept += known.find(it->str()) == std::string::npos ? "<new>" : it->str();
        at = it->position() + it->length();
      }
      out.push_back(sign + kept + row.substr(at));
    }
  };
  differ(after, before, "+");
  differ(before, after, "-");
  std::sort(out.begin(), out.end());
  return out;
}

// A bad value that a write takes must be stored as the sound value it
// replaced would be (a number sent as text, say); a write that takes `true`
// or a day that cannot be and keeps it is caught here, not only one that
// crashes or refuses badly. Each request names an animal of its own, so no
// earlier record (a dose a few days before) decides the answer.
TEST_F(BadInput, AWriteThatTakesABadValueStoresWhatTheSoundOneWould) {
  struct Write {
    const char* what;
    json body;  // sound; POST /api/health-record
    std::vector<const char*> fields;
  };
  const Write writes[] = {
      {"a treatment",
       {{"category", "treatment"}, {"event_type", "mastitis"}, {"date", "2025-12-12"},
        {"withdrawal_end_date", "2025-12-15"}, {"followup_date", "2025-12-14"}, {"cost", 500},
        {"milk_withdrawal_days", 3}, {"meat_withdrawal_days", 7}, {"drug", "Oxytet"}, {"dose", "10 ml"},
        {"administered_by", "Ali"}},
       {"date", "withdrawal_end_date", "followup_date", "cost", "milk_withdrawal_days", "meat_withdrawal_days"}},
      {"a vaccination dose",
       {{"category", "vaccination"}, {"template_id", "5ace1b00-0000-4000-8000-000000000011"}, {"dose_number", 1},
        {"date_given", "2025-12-12"}},
       {"date_given", "dose_number"}},
      {"a breeding event", {{"category", "breeding"}, {"event_type", "heat"}, {"date", "2025-12-12"}}, {"date"}},
  };
  const json badValues[] = {true, 1e308, -1, 20260231, "2026-02-31", "2999-12-31", json::array({1}), json{{"a", 1}}};
  int n = 0;
  auto newCow = [&](std::string& tag) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "BVX%04d", ++n);  // fixed width: no tag is a part of another
    tag = buf;
    auto cow = t.call("POST", "/api/animals", json{{"tag_id", tag}, {"sex", "female"}, {"life_stage", "milking_cow"}});
    return cow.body["animal_id"].get<std::string>();
  };
  for (const Write& w : writes) {
    std::string tag;
    std::string cow = newCow(tag);
    json sound = w.body;
    sound["animal_tag"] = tag;
    int status = 0;
    const auto expected = writtenBy(t, "POST", "/api/health-record", sound, cow, tag, status);
    ASSERT_EQ(status, 200) << w.what;
    ASSERT_FALSE(expected.empty()) << w.what;
    for (const char* field : w.fields) {
      for (const json& bad : badValues) {
        // A large whole number is a sound cost (a day's number is not a sound day).
        if (std::string(field) == "cost" && bad.is_number_integer() && bad.get<long long>() > 0) continue;
        cow = newCow(tag);
        json body = w.body;
        body["animal_tag"] = tag;
        body[field] = bad;
        const auto written = writtenBy(t, "POST", "/api/health-record", body, cow, tag, status);
        const std::string where = std::string(w.what) + " with " + field + " = " + bad.dump();
        if (status >= 300) {
          EXPECT_TRUE(written.empty()) << where << " was refused but wrote";
          continue;
        }
        EXPECT_EQ(written, expected) << where << " was taken and stored as something else";
      }
    }
  }
}

TEST_F(BadInput, DeepNestingIsRefusedAsAnInvalidRequest) {
  for (const std::string& body : {std::string(50000, '['), deepObjects(5000)}) {
    for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
             {"POST", "/api/animals"}, {"PATCH", "/api/animal/" + cowId}, {"POST", "/api/app/owner-login"}}) {
      auto r = t.call(method, path, body);
      EXPECT_EQ(r.status, 400) << method << " " << path;
      EXPECT_EQ(r.body["code"], "invalid_request");
    }
  }
  // Nesting a record legitimately needs stays well inside the limit.
  auto ok = t.call("PATCH", "/api/animal/" + cowId, json{{"notes", "fine"}});
  EXPECT_EQ(ok.status, 200) << ok.body.dump();
}

TEST_F(BadInput, TextsKeepNoNulAndNamesNoControlCharacters) {
  struct Case {
    const char* method;
    std::string path;
    json body;
  };
  const std::string nul("Green\0Acres", 11);
  for (const auto& c : std::vector<Case>{
           {"POST", "/api/finance/parties", {{"kind", "buyer"}, {"name", nul}}},
           {"POST", "/api/finance/parties", {{"kind", "buyer"}, {"name", "Bell\x07 Dairy"}}},
           {"PATCH", "/api/farm", {{"name", "Farm\nName"}, {"timezone", "Asia/Karachi"}}},
           {"PATCH", "/api/farm", {{"name", nul}, {"timezone", "Asia/Karachi"}}},
           {"POST", "/api/team/staff", {{"name", "Ali\x1b"}, {"login_id", "ali123"}, {"password", "secret1"}, {"template", "worker"}}},
           {"POST", "/api/animals", {{"tag_id", "T\t9"}, {"sex", "female"}, {"life_stage", "calf"}}},
       }) {
    auto r = t.call(c.method, c.path, c.body);
    EXPECT_EQ(r.status, 400) << c.method << " " << c.path << " " << r.body.dump();
    EXPECT_EQ(r.body["code"], "invalid_request") << r.body.dump();
  }
  // A note keeps its tabs and line breaks.
  auto note = t.call("PATCH", "/api/animal/" + cowId, json{{"notes", "calved\teasy\nsecond line"}});
  ASSERT_EQ(note.status, 200) << note.body.dump();
  EXPECT_EQ(note.body["animal"]["notes"], "calved\teasy\nsecond line");
}

TEST_F(BadInput, ParityPastAnyWholeNumberIsAFieldRefusal) {
  for (const char* method : {"POST", "PATCH"}) {
    const std::string path = std::string(method) == "POST" ? "/api/animals" : "/api/animal/" + cowId;
    auto r = t.call(method, path,
                    json{{"tag_id", "P1"}, {"sex", "female"}, {"life_stage", "heifer"}, {"parity", "99999999999999999999"}});
    EXPECT_EQ(r.status, 400) << r.body.dump();
    EXPECT_EQ(r.body["error"], "Check the parity and try again.");
  }
}

TEST(FarmZone, OnlyZonesTheProgramKnows) {
  for (const std::string& zone : std::vector<std::string>{"Mars/Base", "../../etc/passwd", std::string(100 * 1024, 'A'), "Asia/Kar\nachi"}) {
    TestCore t;
    auto r = t.call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}, {"timezone", zone}});
    EXPECT_EQ(r.status, 400) << zone.substr(0, 40);
    EXPECT_EQ(r.body["code"], "invalid_request");
    EXPECT_EQ(t.call("GET", "/api/app/status").body["phase"], "setup");
  }
  TestCore empty;
  auto kept = empty.call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}, {"timezone", ""}});
  ASSERT_EQ(kept.status, 200);
  EXPECT_EQ(kept.body["timezone"], "Asia/Karachi");
  // The farm's details can be saved again with the zone it was given.
  TestCore chosen;
  auto made = chosen.call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}, {"timezone", "Asia/Dubai"}});
  ASSERT_EQ(made.status, 200);
  auto saved = chosen.call("PATCH", "/api/farm", json{{"name", "Green Acres 2"}, {"timezone", made.body["timezone"]}});
  EXPECT_EQ(saved.status, 200) << saved.body.dump();
}

}  // namespace
}  // namespace velmora
