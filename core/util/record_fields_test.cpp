// The shared number reader behind every amount, litre, kg and quantity a
// route or a file check takes: a number, or text holding one decimal number.
#include "core/util/record_fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::fields {
namespace {

TEST(FieldNumber, TextIsReadAsDecimalOnly) {
  const struct {
    json given;
    std::optional<double> read;
  } cases[] = {
      {json(7.25), 7.25},
      {json(16), 16},
      {"7", 7},
      {" 7 ", 7},  // blanks around it are not part of it
      {"\t7.25\n", 7.25},
      {"+7", 7},
      {"-0.5", -0.5},
      {".5", 0.5},
      {"5.", 5},
      {"007", 7},
      {"1e3", 1000},  // an exponent, as a JSON number may have one
      {"2.5E-1", 0.25},
      {"0x10", std::nullopt},  // hex is not a number here
      {"0X1A", std::nullopt},
      {"0x1p4", std::nullopt},
      {"7,25", std::nullopt},  // neither a decimal comma nor grouping
      {"25,000", std::nullopt},
      {"1 000", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"nan", std::nullopt},
      {"1e400", std::nullopt},  // past what a double holds
      {"1e", std::nullopt},
      {"e3", std::nullopt},
      {".", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12kg", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\xd9\xa1\xd9\xa2", std::nullopt},  // digits of another script
      {json(true), std::nullopt},
      {json(nullptr), std::nullopt},
      {json::array({1}), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = number(c.given);
    ASSERT_EQ(got.has_value(), c.read.has_value()) << c.given.dump();
    if (got) EXPECT_DOUBLE_EQ(*got, *c.read) << c.given.dump();
  }
}

TEST(FieldNumber, ReadersRefuseHexLikeAnyOtherWrongValue) {
  const json body{{"litres", "0x10"}, {"kg", " 12.5 "}, {"count", "0x3"}};
  const Reader r(body);
  EXPECT_THROW(r.optDecimal("litres", 2, 0, 100), std::exception);
  EXPECT_EQ(r.optDecimal("kg", 2, 0, 100), 12.5);
  EXPECT_THROW(r.optWhole("count", 0, 10), std::exception);
}

// The lenient readers never refuse: they say what a form sent, and the route
// words its own refusal.
TEST(FieldReader, LenientReadersSayWhatWasSent) {
  const json body = {{"blank", ""}, {"spaced", "  PK-0121 "}, {"count", 3}, {"none", nullptr}, {"yes", true}};
  const Reader r(body);
  struct Case {
    const char* key;
    bool given;
    const char* sent;
    const char* loose;
  };
  for (const Case& c : {Case{"blank", false, "", ""}, Case{"spaced", true, "  PK-0121 ", "PK-0121"},
                        Case{"count", true, "", "3"}, Case{"none", false, "", ""}, Case{"yes", true, "", ""},
                        Case{"absent", false, "", ""}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(r.given(c.key), c.given);
    EXPECT_EQ(r.sentText(c.key), c.sent);
    EXPECT_EQ(r.looseText(c.key), c.loose);
  }
  EXPECT_EQ(Reader(json::array()).sentText("x"), "");
}

}  // namespace
}  // namespace velmora::fields
