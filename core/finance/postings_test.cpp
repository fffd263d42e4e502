/*
 * Tests the animal and treatment postings against a fresh farm per case, reading each entry back
 * as "dr/cr code amount" strings. The Farm fixture runs each step in its own write transaction
 * with a Ledger and Postings over the same Sql. A throw inside a write must roll back the posting
 * with it. Suppliers are created through the finance parties API so credit lines can name a party.
 */
#include "core/finance/postings.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/finance/period_actions.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

struct Farm {
  TestCore t;
  std::string farmId;
  Farm() { farmId = t.createFarm().body["farmId"].get<std::string>(); }
  void write(const std::function<void(Postings&, Ledger&)>& fn) {
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      Postings p(l);
      fn(p, l);
    });
  }
  // Every ref names the same animal, "cow-1" tagged A7, so repeated calls exercise the idempotency
  // keys.
  AnimalRef cow(const char* date = "2025-12-01") { return {farmId, "cow-1", "A7", date, "u"}; }
  std::string supplier(const char* name) {
    return t.call("POST", "/api/finance/parties", json{{"kind", "supplier"}, {"name", name}}).body["party"]["id"];
  }
  // Lines of an entry as "dr 1010 60000" / "cr 1400 50000".
  std::vector<std::string> lines(const std::string& id) {
    std::vector<std::string> out;
    write([&](Postings&, Ledger& l) {
      const json e = *l.entry(farmId, id);
      for (const auto& x : e["lines"]) {
        const double d = x["debit"].get<double>(), c = x["credit"].get<double>();
        // A line with a positive debit is printed as "dr", anything else as "cr" with its credit
        // amount.
        out.push_back((d > 0 ? "dr " : "cr ") + x["account"].get<std::string>() + " " +
                      rupeesText(toCents(d > 0 ? d : c)));
      }
    });
    return out;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

// Bought for 50000 at the milking stage, so it sits in the dairy herd 1400; the sale to the bank
// debits 1010 and the difference from 50000 goes to gain 4400 or loss 6410.
TEST(AnimalPostings, SaleAgainstCarryingValue) {
  struct Case {
    double price;
    Lines expected;
  } cases[] = {
      {60000, {"dr 1010 60000", "cr 1400 50000", "cr 4400 10000"}},
      {45000, {"dr 1010 45000", "cr 1400 50000", "dr 6410 5000"}},
  };
  for (const auto& c : cases) {
    Farm f;
    std::optional<std::string> sale;
    f.write([&](Postings& p, Ledger&) {
      p.animalPurchase(f.cow("2025-11-01"), toCents(50000), "milking", "cash");
      sale = p.animalDisposal(f.cow(), "sale", toCents(c.price), "bank");
    });
    ASSERT_TRUE(sale);
    EXPECT_EQ(f.lines(*sale), c.expected);
  }
}

TEST(AnimalPostings, NoCarryingValue) {
  Farm f;
  std::optional<std::string> sale;
  f.write([&](Postings& p, Ledger& l) {
    // Nothing was bought, so the death finds no carrying value and the sale credits the full price
    // to animal sales 4100 under a key with no counter.
    EXPECT_FALSE(p.animalDisposal(f.cow(), "death", 0, "cash")) << "a death with no value posts nothing";
    sale = p.animalDisposal(f.cow(), "sale", toCents(30000), "cash");
    EXPECT_EQ(l.entryForKey(f.farmId, "animal-sale:cow-1"), sale);
  });
  ASSERT_TRUE(sale);
  EXPECT_EQ(f.lines(*sale), (Lines{"dr 1000 30000", "cr 4100 30000"}));
}

TEST(AnimalPostings, BornUsesTheBaseValueOfItsClass) {
  Farm f;
  f.write([&](Postings& p, Ledger& l) {
    EXPECT_FALSE(p.animalBorn(f.cow(), "calf")) << "base value 0 posts nothing";
    // Only the first value is set to 15000, which is the one the calf class reads here; a calf
    // goes to young stock 1410 against herd growth 4300.
    saveBaseValues(l.sql(), f.farmId, 15000, 0, 0);
  });
  std::optional<std::string> id;
  f.write([&](Postings& p, Ledger&) { id = p.animalBorn(f.cow(), "calf"); });
  ASSERT_TRUE(id);
  EXPECT_EQ(f.lines(*id), (Lines{"dr 1410 15000", "cr 4300 15000"}));
}

// The purchase is own_money at the calf stage, an opening entry against capital.
TEST(AnimalPostings, ReversedDisposalPostsAfreshAndDeletionReversesAll) {
  Farm f;
  std::string first;
  f.write([&](Postings& p, Ledger&) {
    p.animalPurchase(f.cow("2025-11-01"), toCents(50000), "calf", "own_money");
    first = *p.animalDisposal(f.cow(), "death", 0, "cash");
    EXPECT_EQ(p.animalDisposal(f.cow(), "death", 0, "cash"), first) << "a replay finds the first entry";
  });
  f.write([&](Postings&, Ledger& l) { l.reverseEntry(f.farmId, first, "2025-12-02", std::nullopt, "u"); });
  f.write([&](Postings& p, Ledger& l) {
    auto again = p.animalDisposal(f.cow(), "death", 0, "cash");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, first);
    // After the first death is reversed, the second death posts under the counted key ":1".
    EXPECT_EQ(l.entryForKey(f.farmId, "animal-death:cow-1:1"), again);
    // Two live entries remain, the purchase and the second death; the first death and its reversal
    // are skipped, and afterwards the animal has no carrying value left.
    EXPECT_EQ(p.reverseAnimalEntries(f.cow("2025-12-13")), 2) << "the purchase and the live death";
    EXPECT_TRUE(p.carryingValue(f.farmId, "cow-1").empty());
  });
}

TEST(TreatmentPostings, CostPaidInCashOnceAndRollsBackWithTheRecord) {
  Farm f;
  f.write([&](Postings& p, Ledger&) {
    auto id = p.treatmentCost(f.cow(), toCents(1200), "", "EV-1");
    // The same health event id answers the same entry, and a zero cost answers nullopt.
    EXPECT_EQ(p.treatmentCost(f.cow(), toCents(1200), "", "EV-1"), id);
    EXPECT_FALSE(p.treatmentCost(f.cow(), 0, "", "EV-2"));
  });
  // A failing record takes its posting with it.
  EXPECT_THROW(f.write([&](Postings& p, Ledger&) {
    p.treatmentCost(f.cow(), toCents(800), "deworming", "EV-3");
    throw api::invalidRequest("record refused");
  }),
               api::ApiError);
  f.write([&](Postings&, Ledger& l) {
    auto entries = l.sql().all("SELECT memo, source_type, source_id FROM fin_entries");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["memo"], "Treatment A7: treatment");
    EXPECT_EQ(entries[0]["source_type"], "health_event");
    // The health event id is stored lowercased, as the source queries compare with lower(?).
    EXPECT_EQ(entries[0]["source_id"], "ev-1");
  });
}

// A treatment's cost leaves the way it was paid; cash when the record does
// not say, as every treatment saved before could not say.
TEST(TreatmentPostings, CostLeavesTheWayItWasPaid) {
  struct Case {
    const char* paid;
    bool owed;
    Lines expected;
  } cases[] = {
      {"cash", false, {"dr 5100 1200", "cr 1000 1200"}},
      {"bank", false, {"dr 5100 1200", "cr 1010 1200"}},
      {"wallet", false, {"dr 5100 1200", "cr 1020 1200"}},
      {"credit", true, {"dr 5100 1200", "cr 2000 1200"}},
  };
  // Each case uses a new farm; only the credit case creates a supplier, which must then appear as
  // the party of the credit line, and the others must leave it null.
  for (const auto& c : cases) {
    Farm f;
    const std::optional<std::string> vet =
        c.owed ? std::optional<std::string>(f.supplier("Dr Aslam")) : std::nullopt;
    std::optional<std::string> id;
    f.write([&](Postings& p, Ledger&) { id = p.treatmentCost(f.cow(), toCents(1200), "", "EV-1", c.paid, vet); });
    ASSERT_TRUE(id) << c.paid;
    EXPECT_EQ(f.lines(*id), c.expected) << c.paid;
    f.write([&](Postings&, Ledger& l) {
      const json owed = l.sql().all("SELECT party_id FROM fin_lines WHERE entry_id = ? AND credit > 0", {*id});
      EXPECT_EQ(owed[0]["party_id"], vet ? json(*vet) : json(nullptr)) << c.paid;
    });
  }
  Farm f;
  // Credit with no supplier is refused by paidLine.
  EXPECT_THROW(f.write([&](Postings& p, Ledger&) { p.treatmentCost(f.cow(), toCents(500), "", "EV-2", "credit"); }),
               api::ApiError)
      << "on credit needs the supplier who is owed";
}

TEST(AnimalPostings, BoughtOnCreditIsOwedToTheSupplier) {
  Farm f;
  std::optional<std::string> id;
  const std::string mandi = f.supplier("Mandi Traders");
  // A heifer is young stock 1410; buying on credit owes the amount to the supplier through
  // payables 2000.
  f.write([&](Postings& p, Ledger&) { id = p.animalPurchase(f.cow(), toCents(70000), "heifer", "credit", mandi); });
  ASSERT_TRUE(id);
  EXPECT_EQ(f.lines(*id), (Lines{"dr 1410 70000", "cr 2000 70000"}));
  EXPECT_THROW(f.write([&](Postings& p, Ledger&) { p.animalPurchase(f.cow(), toCents(70000), "heifer", "credit"); }), api::ApiError);
}

}  // namespace velmora::finance
