#pragma once
// Where new ids come from. Services take an IdSource so tests get
// predictable ids; the program uses random version-4 UUIDs.
#include <array>
#include <cstdint>
#include <string>

#include "core/util/clock.h"

namespace velmora {

class IdSource {
 public:
  virtual ~IdSource() = default;
  virtual std::string newId() = 0;  // lower-case UUID version 4
};

class RandomIds final : public IdSource {
 public:
  std::string newId() override;
};

IdSource& randomIds();

// Cryptographically strong random bytes (OpenSSL).
void randomBytes(std::uint8_t* out, std::size_t n);
std::string randomHex(std::size_t bytes);

std::string uuidV4();
// Time-ordered UUID: 48 bits of milliseconds, version 7, random rest.
std::string uuidV7(Millis at);
// 8-4-4-4-12 hexadecimal, any case.
bool isUuid(const std::string& text);

std::string toLower(std::string s);
std::string toUpper(std::string s);
std::string trim(const std::string& s);

}  // namespace velmora
