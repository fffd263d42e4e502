#pragma once
// Password hashes as kept in `local_logins.password_hash`:
//   pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>
// PBKDF2-HMAC-SHA-256 over the password's UTF-8 bytes, a fresh 16-byte
// salt, 32 bytes out. A Farm Server checks the same text, so the format
// must not change. Passwords and hashes never leave these functions except
// as the stored text.
#include <string>

namespace velmora::team {

inline constexpr int kDefaultIterations = 600000;

// The iteration count for new hashes; stored hashes keep their own count.
// Tests lower it to keep hashing fast.
int hashIterations();
void setHashIterations(int iterations);

std::string hashPassword(const std::string& password);
std::string hashPassword(const std::string& password, int iterations);
// False for any stored text that is not exactly of the form above.
bool checkPassword(const std::string& password, const std::string& stored);

// Checked when no login has the given ID, so that a wrong login ID costs
// as much time as a wrong password: 600000 iterations, zero salt and hash.
const std::string& dummyHash();

// Standard Base64 with padding; decoding refuses anything else.
std::string base64Encode(const unsigned char* bytes, std::size_t n);
bool base64Decode(const std::string& text, std::string& out);

}  // namespace velmora::team
