/*
 * Makes random bytes, hex strings and UUIDs from OpenSSL's generator, plus small helpers for
 * letter case and blanks. uuidV4 draws from a per-thread pool that is refilled a kilobyte at a
 * time, so each generator call serves 64 ids. uuidV7 and randomHex ask the generator directly.
 * formatUuid turns 16 bytes into the lower-case 8-4-4-4-12 text that isUuid accepts.
 */
#include "core/util/ids.h"

#include <openssl/rand.h>
#ifndef _WIN32
#include <pthread.h>
#endif

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velmora {

void randomBytes(std::uint8_t* out, std::size_t n) {
  // A result other than 1 means the generator failed, and the call throws rather than hand back
  // unfilled bytes.
  if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("The system could not give random bytes.");
}

static std::string hexOf(const std::uint8_t* b, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // The high nibble comes first, so the byte 0xAB becomes "ab".
    s.push_back(digits[b[i] >> 4]);
    s.push_back(digits[b[i] & 15]);
  }
  return s;
}

std::string randomHex(std::size_t bytes) {
  std::string out;
  std::uint8_t buf[64];
  while (bytes > 0) {
    // Draws are at most 64 bytes each: randomHex(100) draws 64 and then 36 bytes, and returns 200
    // hex digits.
    std::size_t n = std::min<std::size_t>(bytes, sizeof buf);
    randomBytes(buf, n);
    out += hexOf(buf, n);
    bytes -= n;
  }
  return out;
}

static std::string formatUuid(const std::array<std::uint8_t, 16>& b) {
  std::string h = hexOf(b.data(), b.size());
  // The 32 hex digits are split 8-4-4-4-12 with four dashes, 36 characters in all.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

namespace {

// Record ids are not secrets, and a save of a thousand rows asks for a
// thousand of them: each thread draws the random bytes a kilobyte at a
// time rather than asking the generator (and its fork check) per id. A
// child process starts with an empty pool, so it never repeats its parent's.
struct IdPool {
  std::array<std::uint8_t, 1024> bytes{};
  // The pool starts marked as spent, so the first idBytes call in each thread fills it.
  std::size_t used = 1024;
};
thread_local IdPool pool;

#ifndef _WIN32
const bool kForkEmptiesPool = [] {
  // In the child after fork, the forking thread's pool is marked spent, so the child redraws
  // before its first id.
  pthread_atfork(nullptr, nullptr, [] { pool.used = pool.bytes.size(); });
  return true;
}();
#endif

void idBytes(std::uint8_t* out, std::size_t n) {
  // When fewer than n bytes remain, the unused tail is dropped and the whole pool is redrawn. With
  // 16 bytes per id, every 64th id refills.
  if (pool.used + n > pool.bytes.size()) {
    randomBytes(pool.bytes.data(), pool.bytes.size());
    pool.used = 0;
  }
  std::copy_n(pool.bytes.data() + pool.used, n, out);
  // Bytes handed out are not kept.
  std::fill_n(pool.bytes.data() + pool.used, n, std::uint8_t{0});
  pool.used += n;
}

}  // namespace

std::string uuidV4() {
  std::array<std::uint8_t, 16> b{};
  idBytes(b.data(), b.size());
  // Sets the version nibble to 4 and then the variant bits to binary 10, leaving the other bits
  // random.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return formatUuid(b);
}

std::string uuidV7(Millis at) {
  std::array<std::uint8_t, 16> b{};
  randomBytes(b.data(), b.size());
  auto ms = static_cast<std::uint64_t>(at);
  // The low 48 bits of the millisecond count go big-endian into bytes 0 to 5, so ids with
  // equal-length text sort by time.
  for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(ms >> (8 * (5 - i)));
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x70);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return formatUuid(b);
}

bool isUuid(const std::string& t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Dashes must sit at 8, 13, 18 and 23, and every other place must be a hex digit of either
    // case. The version and variant bits are not checked.
    if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

std::string RandomIds::newId() { return uuidV4(); }

IdSource& randomIds() {
  // One shared instance, built on first use.
  static RandomIds ids;
  return ids;
}

std::string toLower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string toUpper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  // Empty or all-blank text answers empty.
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

}  // namespace velmora
