/*
 * Tests the built-in library and how farm data lays over it. It checks the count and uniqueness of
 * keys, spot nutrient values, defaults, limits and guide prices, the merge performed by FeedList,
 * and the three cost functions. The expected numbers come from the library's table, so a change to
 * the data include must be matched here.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/feed/feed_library.h"
#include "core/feed/feed_list.h"

namespace velmora::feed {
namespace {

TEST(FeedLibrary, HoldsEightyOneFeedsWithUniqueKeys) {
  // There are 81 built-in feeds, and each must have a unique key, a name, a source and positive
  // dry matter.
  ASSERT_EQ(library().size(), 81u);
  std::set<std::string> keys;
  for (const Feed& f : library()) {
    EXPECT_TRUE(keys.insert(f.key).second) << f.key;
    EXPECT_FALSE(f.name.empty()) << f.key;
    EXPECT_FALSE(f.src.empty()) << f.key;
    EXPECT_GT(f.dm, 0) << f.key;
    // The lookup must hand back the very element held in library(), not a copy.
    EXPECT_EQ(libraryFeed(f.key), &f);
  }
  EXPECT_EQ(libraryFeed("no_such_feed"), nullptr);
  EXPECT_EQ(libraryJson().size(), 81u);
}

// Values read back against the library's table, one row per kind of fact.
TEST(FeedLibrary, SpotChecksAgainstTheTable) {
  struct Case {
    const char* key;
    const char* value;
    double expected;
  };
  const Case cases[] = {
      {"berseem", "dm", 12.5},          {"berseem", "k", 4.59},          {"wheat_straw", "rup", 80},
      {"wheat_straw", "de", 1.98},      {"maize_silage", "starch", 26.8}, {"canola_meal", "cp", 38.1},
      {"canola_meal", "s", 0.77},       {"urea", "cp", 281},              {"salt", "cl", 60.7},
      {"dcp", "p", 18},                 {"bypass_fat_99", "de", 6.01},    {"toxin_binder", "dm", 95},
      {"yeast", "cp", 48.9},            {"mineral_mixture", "ca", 18.5},  {"wanda_high_yield", "cp", 23.3},
      {"rice_bran_deoiled", "mg", 1.08}, {"sesame_cake", "ca", 1.97},     {"molasses", "na", 1.51},
  };
  for (const Case& c : cases) {
    const Feed* f = libraryFeed(c.key);
    ASSERT_NE(f, nullptr) << c.key;
    EXPECT_DOUBLE_EQ(f->valueOf(c.value), c.expected) << c.key << " " << c.value;
  }
}

TEST(FeedLibrary, AttributesDefaultsLimitsAndPrices) {
  const Feed& berseem = *libraryFeed("berseem");
  EXPECT_EQ(berseem.kind, Kind::Green);
  EXPECT_TRUE(berseem.forage);
  EXPECT_TRUE(berseem.legume);
  // berseem shows the legume calcium default of 0.3 and the green kind's shrink of 5.
  EXPECT_DOUBLE_EQ(berseem.caAbs, 0.3) << "legume";
  EXPECT_DOUBLE_EQ(berseem.shrink, 5);
  EXPECT_EQ(berseem.local, "barseem");
  EXPECT_EQ(berseem.est, (std::vector<std::string>{"rup", "starch", "mg", "na", "cl", "s"}));

  EXPECT_DOUBLE_EQ(libraryFeed("wheat_straw")->caAbs, 0.4) << "forage";
  EXPECT_DOUBLE_EQ(libraryFeed("maize_grain")->caAbs, 0.6);
  // limestone and molasses carry their own values in place of the kind defaults.
  EXPECT_DOUBLE_EQ(libraryFeed("limestone")->caAbs, 0.45) << "its own";
  EXPECT_TRUE(libraryFeed("dcp")->inorganicP);
  EXPECT_DOUBLE_EQ(libraryFeed("maize_silage")->shrink, 12);
  EXPECT_DOUBLE_EQ(libraryFeed("molasses")->shrink, 15) << "its own";
  EXPECT_TRUE(libraryFeed("maize_grain")->aflatoxinRisk);
  EXPECT_FALSE(libraryFeed("wheat_grain")->aflatoxinRisk);

  const Feed& urea = *libraryFeed("urea");
  EXPECT_DOUBLE_EQ(*urea.limit.kgDay, 0.135);
  EXPECT_DOUBLE_EQ(*urea.limit.pctDm, 1);
  EXPECT_EQ(urea.limit.why, "Too much urea poisons the animal and can kill within hours.");
  EXPECT_DOUBLE_EQ(*urea.price, 90);
  EXPECT_DOUBLE_EQ(*libraryFeed("canola_meal")->limit.pctDm, 20);
  EXPECT_FALSE(libraryFeed("canola_meal")->limit.kgDay);
  EXPECT_DOUBLE_EQ(*libraryFeed("bypass_fat_99")->price, 1290);
  EXPECT_FALSE(libraryFeed("salt")->price);
  int priced = 0;
  for (const Feed& f : library()) priced += f.price.has_value();
  // Exactly nine library feeds carry a guide price.
  EXPECT_EQ(priced, 9);
  EXPECT_EQ(libraryFeed("cottonseed_meal")->warn,
            "Cottonseed carries gossypol, which harms fertility when too much is fed. Count khal, cottonseed meal and "
            "banola together. Local meal has tested nearer 34% protein, so check the bag or a lab report.");
}

TEST(FeedList, FarmRowsLayOverTheLibrary) {
  FarmRow salt{"salt"};
  salt.pricePerKg = 30;
  salt.hidden = true;
  FarmRow silage{"maize_silage"};
  silage.dm = 33;
  // The unknown override key sits beside a real one. The test checks only that cp is applied and
  // that untouched values keep the table's.
  silage.overrides = json{{"cp", 8.2}, {"unknown", 4}};
  FarmRow grain{"maize_grain"};
  grain.pricePerKg = 80;
  FarmRow own{"farm_abc"};
  own.custom = json{{"key", "farm_abc"}, {"name", "Our wanda"}, {"kind", "compound"}, {"forage", false}, {"dm", 88},
                    {"cp", 19}, {"de", 3.1}, {"shrink", 3}, {"src", "Farm"}};
  own.pricePerKg = 70;
  FarmRow orphan{"farm_gone"};  // neither its own record nor a built-in feed
  const FeedList list({salt, silage, grain, own, orphan});

  // 82 is the 81 built-in feeds plus farm_abc; the orphan row adds nothing.
  EXPECT_EQ(list.feeds().size(), 82u);
  EXPECT_DOUBLE_EQ(*list.find("salt")->price, 30);
  EXPECT_TRUE(list.hidden("salt"));
  EXPECT_FALSE(list.hidden("maize_silage"));
  EXPECT_DOUBLE_EQ(list.find("maize_silage")->dm, 33);
  EXPECT_DOUBLE_EQ(list.find("maize_silage")->cp, 8.2);
  EXPECT_DOUBLE_EQ(list.find("maize_silage")->ndf, 45.2) << "values not sent keep the table's";
  // The silage row sets no price, so its guide price of 22 and its note remain.
  EXPECT_DOUBLE_EQ(*list.find("maize_silage")->price, 22) << "the guide price stays";
  EXPECT_FALSE(list.find("maize_silage")->priceNote.empty());
  EXPECT_DOUBLE_EQ(*list.find("maize_grain")->price, 80);
  // A farm price replaces the guide price and carries no note.
  EXPECT_TRUE(list.find("maize_grain")->priceNote.empty()) << "the farm's price has no note";
  ASSERT_NE(list.find("farm_abc"), nullptr);
  EXPECT_EQ(list.find("farm_abc")->name, "Our wanda");
  EXPECT_DOUBLE_EQ(*list.find("farm_abc")->price, 70);
  EXPECT_EQ(list.find("farm_gone"), nullptr);

  // withoutPrices works on a copy and strips guide prices too, as urea's shows.
  FeedList blind = list;
  blind.withoutPrices();
  EXPECT_FALSE(blind.find("maize_grain")->price);
  EXPECT_FALSE(blind.find("urea")->price);
}

TEST(FeedCost, PerDryMatterMcalAndProtein) {
  Feed f = *libraryFeed("maize_silage");  // 30 % DM, 12 % shrink, DE 2.93, CP 7.1
  f.price = 22;
  // 22 / 0.88 / 0.30 = 83.33 per kg of DM, and the other two costs divide that by 2.93 and by
  // 0.071.
  EXPECT_NEAR(*costPerKgDm(f), 22 / 0.88 / 0.30, 1e-9);
  EXPECT_NEAR(*costPerMcal(f), 22 / 0.88 / 0.30 / 2.93, 1e-9);
  EXPECT_NEAR(*costPerKgProtein(f), 22 / 0.88 / 0.30 / 0.071, 1e-9);
  Feed salt = *libraryFeed("salt");
  // salt has no guide price; once priced, its lack of protein and energy still gives none for
  // those two costs.
  EXPECT_FALSE(costPerKgDm(salt)) << "no price";
  salt.price = 30;
  EXPECT_FALSE(costPerKgProtein(salt)) << "no protein";
  EXPECT_FALSE(costPerMcal(salt)) << "no energy";
}

}  // namespace
}  // namespace velmora::feed
