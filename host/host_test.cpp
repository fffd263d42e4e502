/*
 * Checks the token comparison and cookie reading that serve uses, the content type given to each
 * kind of embedded file, and that both the root and unknown paths answer with the embedded page.
 */
#include <gtest/gtest.h>

#include "host/assets.h"
#include "host/serve.h"

namespace velmora::host {

TEST(ServeToken, MatchesOnlyTheWholeToken) {
  EXPECT_TRUE(tokenMatches("abc123", "abc123"));
  // A given token that is a prefix of the expected one fails on its length alone; the next case
  // has the same length and differs only in its last byte.
  EXPECT_FALSE(tokenMatches("abc123", "abc12"));
  EXPECT_FALSE(tokenMatches("abc123", "abc124"));
  EXPECT_FALSE(tokenMatches("abc123", ""));
  // An empty expected token never matches, not even an empty one given.
  EXPECT_FALSE(tokenMatches("", ""));
}

TEST(ServeToken, ReadsItsCookieAmongOthers) {
  EXPECT_EQ(cookieValue("a=1; velmora_token=xyz; b=2", "velmora_token"), "xyz");
  EXPECT_EQ(cookieValue("velmora_token=xyz", "velmora_token"), "xyz");
  // The name must match the whole cookie name, not the end of a longer name.
  EXPECT_EQ(cookieValue("xvelmora_token=xyz", "velmora_token"), "");
  EXPECT_EQ(cookieValue("", "velmora_token"), "");
}

TEST(Assets, ContentTypesByKind) {
  EXPECT_EQ(contentTypeFor("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/assets/app-1.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/assets/app-1.css"), "text/css; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/sample-animals.csv"), "text/csv; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/fonts/NotoNastaliqUrdu-Bold.woff2"), "font/woff2");
  EXPECT_EQ(contentTypeFor("/fonts/README.txt"), "text/plain; charset=utf-8");
}

TEST(Assets, UnknownPathsAnswerThePage) {
  auto root = findAsset("/");
  // A path with no file of its own, such as a page route, answers the same page as the root.
  auto deep = findAsset("/dashboard");
  ASSERT_TRUE(root.has_value()) << "the build embeds no index.html";
  ASSERT_TRUE(deep.has_value());
  EXPECT_EQ(root->key, "/index.html");
  EXPECT_EQ(deep->key, "/index.html");
  EXPECT_NE(root->bytes.find("id=\"root\""), std::string::npos);
}

}  // namespace velmora::host
