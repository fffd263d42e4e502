/*
 * Table-driven check that normalizeLoginId turns what a person types into the stored login ID, and
 * that isValidLoginId then accepts or refuses that stored form. Each Case gives the typed text,
 * the expected normalized text and the expected verdict.
 */
#include "core/team/login_id.h"

#include <gtest/gtest.h>

namespace velmora::team {
namespace {

struct Case {
  const char* typed;
  const char* normalized;
  bool valid;
};

class LoginIds : public ::testing::TestWithParam<Case> {};

TEST_P(LoginIds, NormaliseThenCheck) {
  const std::string n = normalizeLoginId(GetParam().typed);
  EXPECT_EQ(n, GetParam().normalized);
  EXPECT_EQ(isValidLoginId(n), GetParam().valid);
}

// The last two cases bracket the length limit: 30 characters pass and 31 fail. Three spellings of
// the same mobile number collapse to one ID.
INSTANTIATE_TEST_SUITE_P(Cases, LoginIds,
                         ::testing::Values(Case{"+92 300-1234567", "03001234567", true},
                                           Case{"0300 1234567", "03001234567", true},
                                           Case{"923001234567", "03001234567", true},
                                           Case{"+92 200 1234567", "+922001234567", false},  // not a mobile: kept
                                           Case{"  Ali.Khan_2 ", "ali.khan_2", true},
                                           Case{"Ab", "ab", false},
                                           Case{"ali@farm", "ali@farm", false},
                                           Case{"abcdefghijabcdefghijabcdefghij", "abcdefghijabcdefghijabcdefghij", true},
                                           Case{"abcdefghijabcdefghijabcdefghijk", "abcdefghijabcdefghijabcdefghijk", false}));

}  // namespace
}  // namespace velmora::team
