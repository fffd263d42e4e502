/*
 * Tests the backup service against real farm databases built by TestCore. The cases cover a round
 * trip over every held table, the document's layout, the refusal of each kind of damaged or
 * foreign file, streaming of a large table, member order and repeats, refusal on an existing farm,
 * login counting, and whole-or-nothing file writes under a killed process. The helpers fill every
 * table with typed values, read back the declared columns, and gzip text. Each Farm uses its own
 * temporary documents folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/backup/backup_service.h"
#include "core/backup/gzip.h"
#include "core/db/schema.h"
#include "core/files/posix_disk.h"
#include "core/files/test_places.h"
#include "core/testing/temp_farm.h"

namespace velmora::backup {
namespace {

using velmora::testing::TempDir;
using velmora::testing::TestCore;

// Every declared table a backup holds gets rows whose values follow each
// column's declared type; one row has NULL everywhere it can.
void fillEveryTable(db::Database& database) {
  database.write([](db::Sql& sql) {
    for (const auto& t : db::farmTables()) {
      if (isLeftOut(t.name)) continue;
      const auto cols = db::fullColumnList(t);
      // Three rows per table: rows 1 and 2 hold typed values, and row 3 holds NULL in every column
      // except the first.
      for (int n = 1; n <= 3; ++n) {
        std::string names, marks;
        db::Params params;
        for (std::size_t i = 0; i < cols.size(); ++i) {
          // Names are quoted, so column names that are SQL words still work; commas come before
          // every name except the first.
          names += (i ? ", \"" : "\"") + cols[i] + "\"";
          marks += i ? ", ?" : "?";
          if (i == 0) {
            // The first column gets "zz-<table>-<n>", unique across tables and rows.
            params.push_back("zz-" + t.name + "-" + std::to_string(n));
            continue;
          }
          // Types are read at i - 1, so the first entry of the full column list is the one that
          // comes before the declared columns.
          const auto type = t.columns[i - 1].type;
          if (n == 3) params.push_back(nullptr);
          else if (type == db::ColType::Integer) params.push_back(static_cast<long long>(n) * 1'000'000'007LL);
          else if (type == db::ColType::Real) params.push_back(n + 0.1 + 1.0 / 3);
          else params.push_back("ü \"" + cols[i] + "\" " + std::to_string(n) + "\n");
        }
        sql.run("INSERT INTO \"" + t.name + "\" (" + names + ") VALUES (" + marks + ")", params);
      }
    }
  });
}

// The declared columns of every table a backup holds; what a file keeps
// beside them is worked out again on restore.
json everything(db::Database& database) {
  json out = json::object();
  database.read([&](db::Sql& sql) {
    for (const auto& t : db::farmTables()) {
      if (isLeftOut(t.name)) continue;
      std::string names;
      for (const auto& c : db::fullColumnList(t)) names += (names.empty() ? "\"" : ", \"") + c + "\"";
      // ORDER BY id makes the comparison independent of the order in which rows were inserted or
      // restored.
      out[t.name] = sql.all("SELECT " + names + " FROM \"" + t.name + "\" ORDER BY id");
    }
  });
  return out;
}

std::string gzipText(const std::string& text) {
  GzipWriter gz;
  gz.write(text);
  return gz.finish();
}

struct Farm {
  TempDir docs;
  files::testing::TestPlaces places{docs.path()};
  files::FileService files{places};
  TestCore core;
  BackupService service{*core.core().database(), files, core.clock, core.ids, "1.2.3"};
};

TEST(Backup, RoundTripKeepsEveryTableRowAndValue) {
  Farm from;
  ASSERT_EQ(from.core.createFarm().status, 200);
  fillEveryTable(*from.core.core().database());
  const MadeBackup made = from.service.make();
  // The test clock gives the same moment here as inside make, so the names must match.
  EXPECT_EQ(made.name, backupFileName(from.core.clock.nowMillis()));
  const json before = everything(*from.core.core().database());
  std::int64_t rows = 0;
  // Counts every row of every held table, including those that createFarm wrote.
  for (const auto& [_, t] : before.items()) rows += static_cast<std::int64_t>(t.size());
  EXPECT_EQ(made.records, rows);

  Farm to;
  // A fresh Farm with no farm of its own receives the bytes read from the first Farm's folder.
  const Restored restored = to.service.restoreBytes(from.files.backupRead(made.name));
  EXPECT_EQ(restored.total, rows);
  EXPECT_EQ(restored.farm.name, "Green Acres");
  // Compares only the declared columns, since other stored values are worked out again on restore.
  EXPECT_EQ(everything(*to.core.core().database()), before);
}

TEST(Backup, RestoredLedgerLinesCarryTheirDayKindAndPaiseAgain) {
  Farm from;
  ASSERT_EQ(from.core.createFarm().status, 200);
  const json entries[] = {
      {{"action", "money_in"}, {"key", "10000000-0000-4000-8000-000000000001"}, {"date", "2025-11-30"},
       {"amount", 1500.29}, {"into", "cash"}, {"reason", "manure"}},
      {{"action", "money_out"}, {"key", "10000000-0000-4000-8000-000000000002"}, {"date", "2025-12-01"},
       {"amount", 300.07}, {"paid", "bank"}, {"reason", "diesel"}},
  };
  for (const auto& e : entries) ASSERT_EQ(from.core.call("POST", "/api/finance/entries", e).status, 200);
  auto lines = [](db::Database& d) {
    json out;
    d.read([&](db::Sql& sql) {
      out = sql.all("SELECT id, entry_date, entry_kind, debit_p, credit_p FROM fin_lines ORDER BY id");
    });
    return out;
  };
  const json written = lines(*from.core.core().database());
  // The two entries give four ledger lines, and the restored rows must equal them column for
  // column.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0]["entry_date"], "2025-11-30");
  const MadeBackup made = from.service.make();

  Farm to;
  to.service.restoreBytes(from.files.backupRead(made.name));
  EXPECT_EQ(lines(*to.core.core().database()), written) << "the restore works them out as the ledger wrote them";
}

TEST(Backup, FileIsTheDocumentInDeclaredOrder) {
  Farm s;
  ASSERT_EQ(s.core.createFarm().status, 200);
  const MadeBackup made = s.service.make();
  // gunzip is capped at 1 << 30 bytes, 1 GiB.
  const json doc = json::parse(gunzip(s.files.backupRead(made.name), 1 << 30));
  std::vector<std::string> members;
  for (const auto& [k, _] : doc.items()) members.push_back(k);
  // The members are compared in the sequence items() yields them, checking the order in which the
  // writer emits them.
  EXPECT_EQ(members, (std::vector<std::string>{"format", "version", "made_at", "app_version", "farm", "tables"}));
  EXPECT_EQ(doc["format"], "velmora-desktop-backup");
  EXPECT_EQ(doc["version"], 1);
  // made_at comes from the test clock's fixed moment.
  EXPECT_EQ(doc["made_at"], "2025-12-13T00:00:00.000Z");
  EXPECT_EQ(doc["app_version"], "1.2.3");
  EXPECT_EQ(doc["farm"]["name"], "Green Acres");
  std::vector<std::string> expected, got;
  for (const auto& t : db::farmTables())
    if (!isLeftOut(t.name)) expected.push_back(t.name);
  for (const auto& [k, v] : doc["tables"].items()) {
    got.push_back(k);
    EXPECT_EQ(v["columns"], json(db::fullColumnList(*db::findTable(k))));
  }
  EXPECT_EQ(got, expected);
  // The declared farm tables less those left out come to 50.
  EXPECT_EQ(got.size(), 50u);
}

TEST(Backup, NoFarmNoBackup) {
  Farm s;
  EXPECT_THROW(
      {
        try {
          s.service.make();
        } catch (const BackupError& e) {
          EXPECT_STREQ(e.what(), "This computer has no farm to back up.");
          throw;
        }
      },
      BackupError);
  // The refusal comes before any file is written.
  EXPECT_TRUE(s.files.backupList().empty());
}

// A good document to spoil one way per case.
json goodDocument() {
  // A throwaway Farm makes the backup; only the parsed document is returned.
  Farm s;
  EXPECT_EQ(s.core.createFarm().status, 200);
  return json::parse(gunzip(s.files.backupRead(s.service.make().name), 1 << 30));
}

std::string refusalOf(BackupService& service, const std::string& bytes) {
  try {
    service.restoreBytes(bytes);
  } catch (const BackupError& e) {
    return e.what();
  }
  // A marker instead of a message, so an unexpected success shows up in the failure output.
  return "(restored)";
}

TEST(Backup, BadFilesAreRefusedAndChangeNothing) {
  const json good = goodDocument();
  const std::string goodBytes = gzipText(good.dump());
  auto spoiled = [&](const std::function<void(json&)>& spoil) {
    json d = good;
    spoil(d);
    return gzipText(d.dump());
  };
  std::string corrupted = goodBytes;
  // Flipping bits in one middle byte breaks the gzip data or its check.
  corrupted[corrupted.size() / 2] ^= 0x5a;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {goodBytes.substr(0, goodBytes.size() / 2), "This is not a Velmora backup, or the file is damaged."},
      {corrupted, "This is not a Velmora backup, or the file is damaged."},
      {"not gzip at all", "This is not a Velmora backup, or the file is damaged."},
      {gzipText("{\"format\": \"velmora-desktop-backup\""), "This is not a Velmora backup, or the file is damaged."},
      {gzipText("{\"a\":\"\xff\"}"), "This is not a Velmora backup, or the file is damaged."},
      {spoiled([](json& d) { d["format"] = "velmora-farm-export"; }), "This is not a Velmora backup."},
      {spoiled([](json& d) { d["version"] = 2; }),
       "This backup was made by a newer Velmora. Update Velmora on this computer, then restore it."},
      {spoiled([](json& d) { d["version"] = "1"; }),
       "This backup was made by a newer Velmora. Update Velmora on this computer, then restore it."},
      {spoiled([](json& d) { d["version"] = 0; }), "This backup is of a version this Velmora cannot read."},
      {spoiled([](json& d) { d["made_at"] = "2025-04-31T00:00:00.000Z"; }), "The backup has no date; the file is damaged."},
      {spoiled([](json& d) { d["farm"].erase("name"); }), "The backup names no farm; the file is damaged."},
      {spoiled([](json& d) { d["tables"] = json::array(); }), "The backup holds no tables; the file is damaged."},
      {spoiled([](json& d) { d["tables"]["cows_on_mars"] = {{"columns", {"id"}}, {"rows", json::array()}}; }),
       "This backup has records Velmora on this computer does not know (cows_on_mars). Update Velmora, then restore it."},
      {spoiled([](json& d) { d["tables"]["offline_commands"] = {{"columns", {"id"}}, {"rows", json::array()}}; }),
       "The backup holds offline_commands, which a backup never holds; the file is damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["rows"] = "none"; }), "The records of farms are damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["columns"].push_back("id"); }), "The records of farms are damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["columns"].push_back("colour"); }),
       "This backup has farms details Velmora on this computer does not know (colour). Update Velmora, then restore it."},
      {spoiled([](json& d) { d["tables"]["farms"]["rows"][0].erase(1); }), "A record of farms is damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["rows"][0][1] = json::object(); }), "A record of farms is damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["rows"].push_back(d["tables"]["farms"]["rows"][0]);
                             // A second farms row whose id is emptied.
                             d["tables"]["farms"]["rows"].back()[0] = ""; }),
       "A record of farms has no id; the file is damaged."},
      {spoiled([](json& d) { d["tables"]["device_owner"]["rows"] = json::array(); }),
       "The backup does not say whose farm it is; the file is damaged."},
      {spoiled([](json& d) { d["tables"]["farms"]["rows"] = json::array(); }),
       "The farm itself is missing from the backup; the file is damaged."},
  };
  // Every case runs on the same service in turn. Afterwards neither farms nor device_owner has a
  // row, so each refusal left nothing behind.
  Farm s;
  for (const auto& [bytes, message] : cases) EXPECT_EQ(refusalOf(s.service, bytes), message);
  s.core.core().database()->read([](db::Sql& sql) {
    EXPECT_FALSE(sql.one("SELECT id FROM farms"));
    EXPECT_FALSE(sql.one("SELECT id FROM device_owner"));
  });
  // The same service restores the good file afterwards: nothing was left behind.
  EXPECT_EQ(s.service.restoreBytes(goodBytes).farm.name, "Green Acres");
}

// The file is read as a stream: records far longer than the decompressor's
// chunks, split anywhere (inside a value, inside a UTF-8 letter), come
// through whole.
TEST(Backup, LargeTableRestoresWholeAcrossTheReadingChunks) {
  json d = goodDocument();
  auto& notes = d["tables"]["milk_records"];
  // The column count includes the id column.
  const std::size_t width = notes["columns"].size();
  // 3000 rows. Text values run up to 96 * 3 = 288 x's, then ü and the number, so chunk boundaries
  // fall in many different places.
  for (int i = 0; i < 3000; ++i) {
    json row = json::array({"note-" + std::to_string(i)});
    for (std::size_t c = 1; c < width; ++c) {
      const auto type = db::findTable("milk_records")->columns[c - 1].type;
      if (type == db::ColType::Integer) row.push_back(i * 1'000'003LL);
      else if (type == db::ColType::Real) row.push_back(i + 0.25);
      else row.push_back(std::string(static_cast<std::size_t>(i % 97) * 3, 'x') + "ü" + std::to_string(i));
    }
    notes["rows"].push_back(row);
  }
  const std::string bytes = gzipText(d.dump());
  // readBackup counts records without writing, so 3000 more records than the plain document shows
  // the rows were all read.
  EXPECT_EQ(readBackup(bytes).records(), readBackup(gzipText(goodDocument().dump())).records() + 3000);
  Farm s;
  const Restored r = s.service.restoreBytes(bytes);
  EXPECT_EQ(r.counts.at("milk_records"), 3000);
  s.core.core().database()->read([&](db::Sql& sql) {
    const json back = sql.all("SELECT * FROM milk_records ORDER BY id");
    ASSERT_EQ(back.size(), 3000u);
    for (const auto& row : notes["rows"]) {
      // Each row is looked up by id, and every column is compared with the value in the document.
      const json got = *sql.one("SELECT * FROM milk_records WHERE id = ?", {row[0].get<std::string>()});
      for (std::size_t c = 0; c < width; ++c) ASSERT_EQ(got[notes["columns"][c].get<std::string>()], row[c]);
    }
  });
}

// Members may come in any order, and one that comes twice counts as the
// later one: the checks judge what the restore then writes.
TEST(Backup, MembersInAnyOrderAndRepeatedOnesCountOnce) {
  const json good = goodDocument();
  auto reordered = [&](bool shortRecord) {
    // The text is built by hand: tables first; inside each table a spoiled "rows" member, then the
    // real rows, with columns last.
    std::string text = "{\"tables\":{";
    bool first = true;
    for (const auto& [name, body] : good["tables"].items()) {
      json rows = body["rows"];
      // Drops the second value of the first farms row. The refusal shows that the later "rows"
      // member is the one checked.
      if (shortRecord && name == "farms") rows[0].erase(1);
      text += (first ? "\"" : ",\"") + name + "\":{\"rows\":" + json::array({json::array({"spoiled"})}).dump() +
              ",\"rows\":" + rows.dump() + ",\"columns\":" + body["columns"].dump() + "}";
      first = false;
    }
    text += "}";
    for (const auto& [key, value] : good.items())
      if (key != "tables") text += ",\"" + key + "\":" + value.dump();
    // "format" was already copied by the loop above, so it appears twice and must count once.
    return gzipText(text + ",\"format\":\"velmora-desktop-backup\"}");
  };
  Farm s;
  EXPECT_EQ(refusalOf(s.service, reordered(true)), "A record of farms is damaged.");
  const std::string bytes = reordered(false);
  EXPECT_EQ(readBackup(bytes).records(), readBackup(gzipText(good.dump())).records());
  // The restored total equals the records readBackup counted, showing that the spoiled first
  // "rows" members were not written.
  EXPECT_EQ(s.service.restoreBytes(bytes).total, readBackup(bytes).records());
}

TEST(Backup, OlderBackupWithoutATableRestoresItEmpty) {
  json d = goodDocument();
  d["tables"].erase("milk_records");
  Farm s;
  const Restored r = s.service.restoreBytes(gzipText(d.dump()));
  // A table the backup lacks gets no entry in counts, and the restore does not fail.
  EXPECT_FALSE(r.counts.contains("milk_records"));
}

TEST(Backup, RestoreOnAFarmIsRefusedBeforeWriting) {
  const std::string bytes = gzipText(goodDocument().dump());
  Farm s;
  ASSERT_EQ(s.core.createFarm().status, 200);
  // The first refusal is about the farm itself. Once device_owner is emptied, the farm's other
  // records still refuse the restore with a second message.
  EXPECT_EQ(refusalOf(s.service, bytes), "This computer already has a farm. A backup is restored only on a new install.");
  s.core.core().database()->write([](db::Sql& sql) { sql.run("DELETE FROM device_owner"); });
  EXPECT_EQ(refusalOf(s.service, bytes),
            "This computer already holds farm records. A backup is restored only on a new install.");
}

TEST(Backup, PreviewCountsActiveLogins) {
  json d = goodDocument();
  auto& logins = d["tables"]["local_logins"];
  const auto cols = logins["columns"];
  // Position of disabled_at within the columns that the good document lists for local_logins.
  const auto at = std::find(cols.begin(), cols.end(), "disabled_at") - cols.begin();
  for (int i = 0; i < 2; ++i) {
    json row = json::array();
    for (std::size_t c = 0; c < cols.size(); ++c) row.push_back(nullptr);
    row[0] = "login-" + std::to_string(i);
    // Only the second of the two added logins carries a disabled_at value, so one login counts as
    // active.
    if (i == 1) row[at] = "2025-01-01T00:00:00.000Z";
    logins["rows"].push_back(row);
  }
  EXPECT_EQ(readBackup(gzipText(d.dump())).activeLogins(), 1);
}

// A writer killed at any point leaves no file under the final name, or a
// whole one.
TEST(Backup, KilledWriteLeavesNoFileOrAWholeOne) {
  TempDir dir;
  const std::string big(8 << 20, 'x');
  for (int round = 0; round < 5; ++round) {
    // Each round uses a new name, so a file left by an earlier round is not written over.
    const std::string path = dir.file("velmora-backup-2025-12-13-2000-" + std::to_string(round + 2) + ".json.gz");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      files::PosixDisk disk;
      // writeNew is called with true as its third argument; the final name must show either
      // nothing or all 8 MiB.
      disk.writeNew(path, big, true);
      _exit(0);
    }
    // Even rounds kill the child at whatever point it has reached; odd rounds let it finish.
    if (round % 2 == 0) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(path, std::ios::binary);
    // A missing file is allowed; a file under the final name must be whole.
    if (in) {
      std::string got((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(got.size(), big.size());
    }
  }
  // Every entry not skipped below must have the full size.
  const auto entries = files::systemDisk().list(dir.path().string());
  ASSERT_TRUE(entries);
  for (const auto& e : *entries) {
    if (e.name[0] == '.') continue;  // a killed writer's temporary file
    EXPECT_EQ(e.size, big.size()) << e.name;
  }
}

}  // namespace
}  // namespace velmora::backup
