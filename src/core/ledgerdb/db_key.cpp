#include "core/ledgerdb/db_key.h"

#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace chenglan {
namespace {
constexpr std::string_view kSalt = "chenglan.account-set.key.v1";
constexpr int kIterations = 256000;
}  // namespace

DbKey DbKey::fromPassphrase(std::string_view passphrase) {
    // Derivation is slow on purpose; remember the result for this process.
    static std::mutex mutex;
    static std::map<std::string, DbKey, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(passphrase); it != cache.end()) return it->second;

    DbKey key;
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                          reinterpret_cast<const unsigned char*>(kSalt.data()),
                          static_cast<int>(kSalt.size()), kIterations, EVP_sha512(),
                          static_cast<int>(key.bytes_.size()), key.bytes_.data()) != 1)
        throw std::runtime_error("key derivation failed");
    cache.emplace(std::string(passphrase), key);
    return key;
}

std::string DbKey::pragmaLiteral() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "x'";
    for (std::uint8_t b : bytes_) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    out += '\'';
    return out;
}

}  // namespace chenglan
