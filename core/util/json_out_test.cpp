/*
 * Checks that JsonOut mends broken UTF-8 exactly as validUtf8 does and as nlohmann's replacing
 * dump does. It also checks that every field overload writes the value its type implies, with NaN
 * and an empty optional both written as null.
 */
#include "core/util/json_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Text written into an answer reads back as the small answers' own writer
// reads it: broken bytes become U+FFFD, one per broken sequence.
TEST(JsonOut, BrokenTextIsMendedAsTheSmallAnswersMendIt) {
  struct Case {
    std::string name, text, mended;
  };
  // The same bytes that validUtf8 appends for each broken sequence.
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<Case> cases{
      {"plain", "Gulabo 12", "Gulabo 12"},
      {"Urdu", "\xD8\xAF\xD9\x88\xD8\xAF\xDA\xBE", "\xD8\xAF\xD9\x88\xD8\xAF\xDA\xBE"},
      {"four bytes", "\xF0\x9F\x90\x84", "\xF0\x9F\x90\x84"},
      {"lone continuation", "a\x80z", "a" + r + "z"},
      {"cut short at the end", "a\xE2\x82", "a" + r},
      {"cut short before a letter", "\xE2\x82" "A", r + "A"},
      {"overlong", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"byte never used", "\xFF" "x", r + "x"},
  };
  for (const Case& c : cases) {
    // Names the failing case in any assertion below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validUtf8(c.text), c.mended);
    JsonOut out;
    out.startArray();
    out.text(c.text);
    out.endArray();
    const std::string written = out.take();
    // Parsing the output proves it is valid JSON, and the text must read back already mended.
    EXPECT_EQ(json::parse(written)[0], c.mended);
    // The streamed answer must equal what nlohmann's own replacing dump writes for the same text,
    // so large and small answers agree.
    EXPECT_EQ(json::parse(written), json::parse(json::array({c.text}).dump(-1, ' ', false, json::error_handler_t::replace)));
  }
}

TEST(JsonOut, WritesMembersNumbersAndSmallValues) {
  JsonOut out;
  out.startObject();
  out.field("name", "Gulabo");
  out.field("count", std::int64_t{-3});
  out.field("litres", 12.5);
  // NaN is expected back as null.
  out.field("none", std::numeric_limits<double>::quiet_NaN());
  out.field("done", true);
  // An empty optional still writes its key, followed by null.
  out.field("later", std::optional<std::string>());
  // A json value goes through value(): it is dumped and spliced in raw, yet parses back equal.
  out.field("summary", json{{"a", json::array({1, "b"})}});
  out.key("quote");
  out.text("say \"hi\"\n");
  out.endObject();
  EXPECT_EQ(json::parse(out.take()), (json{{"name", "Gulabo"},
                                           {"count", -3},
                                           {"litres", 12.5},
                                           {"none", nullptr},
                                           {"done", true},
                                           {"later", nullptr},
                                           {"summary", {{"a", json::array({1, "b"})}}},
                                           {"quote", "say \"hi\"\n"}}));
  // The writer is empty again after `take`.
  out.startArray();
  // After take(), the writer accepts a new root, and only this array is in the second take.
  out.endArray();
  EXPECT_EQ(out.take(), "[]");
}

}  // namespace
}  // namespace velmora
