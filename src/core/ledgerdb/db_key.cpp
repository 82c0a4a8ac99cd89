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
    // The std::less<> comparator lets find take the string_view without building a string. The
    // lock is held through the derivation, so concurrent callers with the same phrase derive it
    // only once.
    static std::map<std::string, DbKey, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(passphrase); it != cache.end()) return it->second;

    DbKey key;
    // When derivation fails nothing is cached, so a later call tries again.
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                          reinterpret_cast<const unsigned char*>(kSalt.data()),
                          static_cast<int>(kSalt.size()), kIterations, EVP_sha512(),
                          static_cast<int>(key.bytes_.size()), key.bytes_.data()) != 1)
        throw std::runtime_error("key derivation failed");
    cache.emplace(std::string(passphrase), key);
    return key;
}

std::optional<DbKey> DbKey::fromStored(std::string_view text) {
    DbKey key;
    // The only accepted length is 67: two characters for x', 64 hex digits for the 32 bytes, and
    // one closing quote.
    if (text.size() != 2 * key.bytes_.size() + 3 || !text.starts_with("x'") ||
        !text.ends_with('\''))
        return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < key.bytes_.size(); ++i) {
        const int high = digit(text[2 + 2 * i]), low = digit(text[3 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        key.bytes_[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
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
