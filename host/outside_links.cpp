#include "host/outside_links.h"

#include <algorithm>
#include <cctype>

namespace velmora::host {

namespace {

constexpr std::size_t kMaxLinkLength = 64 * 1024;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool isWhatsAppShareLink(const std::string& url) {
  if (url.size() > kMaxLinkLength) return false;
  // Space, control characters, DEL and the backslash fail here; a space or newline inside the text
  // is refused.
  if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '\\'; })) return false;
  const std::string scheme = "https://";
  if (url.size() < scheme.size() || lower(url.substr(0, scheme.size())) != scheme) return false;
  const auto end = url.find_first_of("/?#", scheme.size());
  const std::string host =
      lower(url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size()));
  return host == "wa.me" || host == "api.whatsapp.com";
}

}  // namespace velmora::host
