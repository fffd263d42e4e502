/*
 * Checks the notes codec by example. Writing keeps pair order, drops empty values and puts the
 * free note last; numbers and booleans become text and null none. Reading splits on every "|" and
 * the first ":", trims, and lets a later key win. Text written and read back gives every pair
 * again, and detailOf finds keys under other devices' names.
 */
#include "core/health/detail_notes.h"

#include <gtest/gtest.h>

namespace velmora::health {
namespace {

TEST(DetailNotes, WritesInOrderSkippingEmptyWithTheFreeNoteLast) {
  EXPECT_EQ(writeDetailNotes({{"admin_time", "21:30"}, {"drug", ""}, {"dose", "10 ml"}}, "watch her"),
            "admin_time: 21:30 | dose: 10 ml | watch her");
  EXPECT_EQ(writeDetailNotes({}, "only a note"), "only a note");
  EXPECT_EQ(writeDetailNotes({{"drug", ""}}, ""), std::nullopt);
  EXPECT_EQ(writeDetailNotes({{"drug", "Oxytet"}}, std::nullopt), "drug: Oxytet");
}

TEST(DetailNotes, ValuesAsText) {
  EXPECT_EQ(detailText(json(3)), "3");
  EXPECT_EQ(detailText(json(3.0)), "3");
  EXPECT_EQ(detailText(json(2.5)), "2.5");
  EXPECT_EQ(detailText(json(true)), "true");
  EXPECT_EQ(detailText(json("x")), "x");
  EXPECT_EQ(detailText(json(nullptr)), std::nullopt);
}

TEST(DetailNotes, ReadingRules) {
  struct Case {
    const char* notes;
    std::map<std::string, std::string> pairs;
  };
  // These pieces are dropped: one with no colon, one with an empty key, and one whose key trims to
  // nothing (the last). "Drug:Penstrep" shows that spaces around both separators are optional.
  const Case cases[] = {
      {"admin_time: 21:30 | drug: Oxytet", {{"admin_time", "21:30"}, {"drug", "Oxytet"}}},  // only the first colon splits
      {"drug: A | no colon here | : value without key |   : x", {{"drug", "A"}}},
      {"drug: A | drug: B", {{"drug", "B"}}},  // a key met again overwrites
      {"vet said: recheck Friday", {{"vet said", "recheck Friday"}}},  // a free note with a colon reads as a pair
      {"", {}},
      {"Drug:Penstrep|milk_discard_days:3", {{"Drug", "Penstrep"}, {"milk_discard_days", "3"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(readDetailNotes(c.notes), c.pairs) << c.notes;
}

TEST(DetailNotes, RoundTripAndOtherDevicesKeys) {
  const DetailPairs pairs{{"admin_time", "05:59"}, {"drug", "Oxytet LA"}, {"milk_withdrawal_days", "3"}};
  const auto text = writeDetailNotes(pairs, "second quarter");
  const auto back = readDetailNotes(*text);
  for (const auto& [k, v] : pairs) EXPECT_EQ(back.at(k), v);
  const auto other = readDetailNotes("Drug: Penstrep | milk_discard_days: 3 | adminTime: 06:00");
  EXPECT_EQ(detailOf(other, {"drug", "Drug"}), "Penstrep");
  EXPECT_EQ(detailOf(other, {"milk_withdrawal_days", "milk_discard_days"}), "3");
  EXPECT_EQ(detailOf(other, {"admin_time", "adminTime"}), "06:00");
  // Neither alternative key is present, so the answer is none rather than an empty string.
  EXPECT_EQ(detailOf(other, {"meat_withdrawal_days", "meat_withhold_days"}), std::nullopt);
}

}  // namespace
}  // namespace velmora::health
