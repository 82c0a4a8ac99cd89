/*
 * Hashes operator passwords with PBKDF2-HMAC-SHA256 and checks them. hashPassword builds the text
 * scheme$iterations$salt-hex$hash-hex from a fresh 16-byte salt and 120000 iterations.
 * verifyPassword splits that text, derives the hash again with the stored salt and count, and
 * compares the result in constant time. An empty stored value stands for no password.
 */
#include "core/shell/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace chenglan {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string toHex(const std::vector<unsigned char>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
    // Only lowercase hex is accepted, as toHex writes; an odd length or any other character fails.
    if (hex.size() % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> hash(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          hash.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return hash;
}

}  // namespace

std::string hashPassword(std::string_view password) {
    // No password is stored as empty text, which verifyPassword matches only against an empty
    // password.
    if (password.empty()) return {};
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" +
           toHex(derive(password, salt, kIterations));
}

bool isPasswordHash(std::string_view stored) {
    // substr clips to the text's length, so a shorter stored value simply fails the comparison.
    return stored.substr(0, kScheme.size() + 1) == std::string(kScheme) + "$";
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    if (stored.empty()) return password.empty();
    if (!isPasswordHash(stored)) return false;  // never compare clear text
    std::string_view rest = stored.substr(kScheme.size() + 1);
    auto d1 = rest.find('$');
    // When the first dollar is missing, npos is passed on and the check below rejects it.
    auto d2 = rest.find('$', d1 == std::string_view::npos ? d1 : d1 + 1);
    if (d1 == std::string_view::npos || d2 == std::string_view::npos) return false;
    int iterations = 0;
    for (char c : rest.substr(0, d1)) {
        // Refused once the running value passes 10000000, so the largest reachable value is
        // 100000009 and int never overflows. An empty count stays 0 and is refused below.
        if (c < '0' || c > '9' || iterations > 10'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    std::vector<unsigned char> salt, expected;
    if (iterations < 1 || !fromHex(rest.substr(d1 + 1, d2 - d1 - 1), salt) ||
        !fromHex(rest.substr(d2 + 1), expected) || expected.size() != kHashBytes)
        return false;
    auto actual = derive(password, salt, iterations);
    // expected was checked above to hold kHashBytes bytes, so both buffers are the same size for
    // this comparison.
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

}  // namespace chenglan
