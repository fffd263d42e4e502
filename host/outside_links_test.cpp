/*
 * Table test pairing each link with whether isWhatsAppShareLink accepts it. It covers the scheme,
 * upper case, look-alike hosts, user info, ports, a backslash, a space, a newline, other schemes
 * and the empty string.
 */
#include "host/outside_links.h"

#include <gtest/gtest.h>

namespace velmora::host {
namespace {

TEST(OutsideLinks, OnlyHttpsWhatsAppShareLinks) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://wa.me/?text=Milk%20today%3A%20120%20L", true},
      {"https://wa.me/923001234567?text=hi", true},
      {"HTTPS://WA.ME/923001234567", true},
      {"https://api.whatsapp.com/send?phone=92300&text=hi", true},
      {"https://wa.me", true},
      {"http://wa.me/?text=hi", false},
      {"https://example.com/?text=wa.me", false},
      {"https://wa.me.example.com/", false},
      {"https://evil.example/wa.me", false},
      {"https://wa.me@evil.example/", false},
      {"https://user@wa.me/", false},
      {"https://wa.me:8443/", false},
      {"https://wa.me\\@evil.example/", false},
      {"https://wa.me/?text=two words", false},
      {"https://wa.me/?text=line\nbreak", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  // The link is printed with each failure, so the failing case is named.
  for (const auto& [url, allowed] : cases) EXPECT_EQ(isWhatsAppShareLink(url), allowed) << url;
}

}  // namespace
}  // namespace velmora::host
