#include "core/team/password_hash.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmora::team {
namespace {

TEST(PasswordHash, StoredFormAndRoundTrip) {
  const std::string stored = hashPassword("milk-and-honey", 1000);
  EXPECT_TRUE(std::regex_match(stored, std::regex(R"(pbkdf2-sha256\$1000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=)")))
      << stored;
  EXPECT_TRUE(checkPassword("milk-and-honey", stored));
  EXPECT_FALSE(checkPassword("milk-and-honey ", stored));
  EXPECT_NE(hashPassword("milk-and-honey", 1000), stored) << "every hash takes a fresh salt";
}

TEST(PasswordHash, NewHashesUse600000IterationsByDefault) {
  EXPECT_EQ(kDefaultIterations, 600000);
  EXPECT_EQ(dummyHash(), "pbkdf2-sha256$600000$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
}

// A hash made elsewhere (the published PBKDF2-HMAC-SHA-256 vector for
// "passwd" with salt "salt" and one iteration) checks here: a Farm Server
// and this PC read the same text.
TEST(PasswordHash, ChecksAHashMadeElsewhere) {
  const std::string stored = "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
  EXPECT_TRUE(checkPassword("passwd", stored));
  EXPECT_FALSE(checkPassword("passwe", stored));
}

TEST(PasswordHash, MalformedTextNeverChecks) {
  const std::string good = hashPassword("secret1", 10);
  ASSERT_TRUE(checkPassword("secret1", good));
  const std::string salt = good.substr(good.find('$', 15) + 1);
  for (const std::string& bad : {
           std::string("pbkdf2-sha256$$") + salt,                 // no digits
           std::string("pbkdf2-sha256$00000010$") + salt,         // eight digits
           std::string("pbkdf2-sha256$0$") + salt,                // no iterations
           std::string("pbkdf2-sha512$10$") + salt,               // another kind
           good + "$",                                            // extra part
           good.substr(0, good.size() - 1) + "!",                 // not Base64
           good.substr(0, good.size() - 4),                       // hash cut short
           std::string(""),
       })
    EXPECT_FALSE(checkPassword("secret1", bad)) << bad;
}

TEST(Base64, StrictStandardWithPadding) {
  std::string out;
  EXPECT_TRUE(base64Decode("c2FsdA==", out));
  EXPECT_EQ(out, "salt");
  EXPECT_FALSE(base64Decode("c2FsdA", out));
  EXPECT_FALSE(base64Decode("c2F=dA==", out));
  EXPECT_FALSE(base64Decode("c2Fsd-==", out));
  const unsigned char bytes[] = {0xfb, 0xff};
  EXPECT_EQ(base64Encode(bytes, 2), "+/8=");
}

}  // namespace
}  // namespace velmora::team
