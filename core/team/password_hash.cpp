/*
 * Makes and checks the stored password text. hashPassword draws a random salt, runs
 * PBKDF2-HMAC-SHA-256 through OpenSSL, and joins the prefix, iteration count, Base64 salt and
 * Base64 hash with '$'. checkPassword parses that text strictly, re-derives with the stored salt
 * and count, and compares in constant time. The iteration count for new hashes is one atomic
 * shared by all threads. Base64 decoding here refuses any padding or character the format does not
 * allow.
 */
#include "core/team/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "core/util/ids.h"

namespace velmora::team {

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Read for each new hash. Changing it affects only hashes made afterwards, since stored text
// carries its own count.
std::atomic<int> gIterations{kDefaultIterations};

// Maps one standard Base64 character to its 6-bit value. Anything else, including '-', '_' and
// '=', gives -1.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Writes exactly kHashBytes bytes to out and returns false when OpenSSL reports failure. Sizes are
// cast to int for the OpenSSL call.
bool derive(const std::string& password, const std::string& salt, int iterations, unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                           EVP_sha256(), static_cast<int>(kHashBytes), out) == 1;
}

}  // namespace

int hashIterations() { return gIterations.load(); }
void setHashIterations(int iterations) { gIterations.store(iterations); }

// Each 3-byte group becomes four characters, with '=' for each missing byte. For example, bytes fb
// ff give v = 0xfbff00 and sextets 62, 63, 60, so "+/8" plus one '='. A 16-byte salt ends in "=="
// and a 32-byte hash in one '='.
std::string base64Encode(const unsigned char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; i += 3) {
    std::uint32_t v = std::uint32_t(bytes[i]) << 16;
    if (i + 1 < n) v |= std::uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < n) v |= bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < n ? kAlphabet[v & 63] : '=');
  }
  return out;
}

bool base64Decode(const std::string& text, std::string& out) {
  out.clear();
  // Only whole groups of four are accepted, and empty text is refused, so an empty salt or hash
  // part never checks.
  if (text.empty() || text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int s[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // '=' counts as padding only in the third or fourth place of the final group. Anywhere else
      // it reaches sextet and is refused.
      if (c == '=' && last && k >= 2) {
        s[k] = 0;
        ++pad;
        continue;
      }
      // After one '=' the next character must also be '=', so "xx=x" fails.
      if (pad > 0) return false;  // data after padding
      s[k] = sextet(c);
      if (s[k] < 0) return false;
    }
    const std::uint32_t v = (std::uint32_t(s[0]) << 18) | (std::uint32_t(s[1]) << 12) | (std::uint32_t(s[2]) << 6) | s[3];
    out.push_back(static_cast<char>((v >> 16) & 0xff));
    // One pad drops the group's last byte and two pads drop the last two; "c2FsdA==" decodes "sal"
    // and then "t".
    if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xff));
    if (pad < 1) out.push_back(static_cast<char>(v & 0xff));
  }
  return true;
}

std::string hashPassword(const std::string& password) { return hashPassword(password, hashIterations()); }

std::string hashPassword(const std::string& password, int iterations) {
  std::array<unsigned char, kSaltBytes> salt{};
  randomBytes(salt.data(), salt.size());
  std::array<unsigned char, kHashBytes> hash{};
  const std::string saltText(reinterpret_cast<const char*>(salt.data()), salt.size());
  // Counts below 1 are refused before OpenSSL is called. Any failure throws rather than returning
  // text that could never check.
  if (iterations < 1 || !derive(password, saltText, iterations, hash.data()))
    throw std::runtime_error("Could not hash the password.");
  return std::string(kPrefix) + std::to_string(iterations) + "$" + base64Encode(salt.data(), salt.size()) + "$" +
         base64Encode(hash.data(), hash.size());
}

bool checkPassword(const std::string& password, const std::string& stored) {
  const std::string prefix(kPrefix);
  // Parsing goes in steps: the prefix, then exactly two more '$' dividers, then a decimal count,
  // then two Base64 parts. Any deviation returns false.
  if (stored.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t a = prefix.size();
  const std::size_t b = stored.find('$', a);
  if (b == std::string::npos) return false;
  const std::size_t c = stored.find('$', b + 1);
  if (c == std::string::npos || stored.find('$', c + 1) != std::string::npos) return false;
  const std::string digits = stored.substr(a, b - a);
  // At most seven digits means at most 9999999, so std::stoi cannot overflow int.
  if (digits.empty() || digits.size() > 7) return false;
  for (char ch : digits)
    if (ch < '0' || ch > '9') return false;
  const int iterations = std::stoi(digits);
  std::string salt, expected;
  if (iterations < 1 || !base64Decode(stored.substr(b + 1, c - b - 1), salt) ||
      !base64Decode(stored.substr(c + 1), expected))
    return false;
  std::array<unsigned char, kHashBytes> got{};
  if (!derive(password, salt, iterations, got.data())) return false;
  // The decoded hash must be exactly 32 bytes; any other length is refused before comparing.
  if (expected.size() != got.size()) return false;
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(got.data(), expected.data(), got.size()) == 0;
}

// Built once on first call and then reused. It uses kDefaultIterations, not the current setting,
// so the dummy check keeps its full cost after setHashIterations.
const std::string& dummyHash() {
  static const std::string hash = [] {
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> zero{};
    return std::string(kPrefix) + std::to_string(kDefaultIterations) + "$" + base64Encode(salt.data(), salt.size()) +
           "$" + base64Encode(zero.data(), zero.size());
  }();
  return hash;
}

}  // namespace velmora::team
