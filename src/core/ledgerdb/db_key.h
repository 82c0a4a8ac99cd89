#pragma once
// The key of the account-set databases. The pass phrase is stretched once per
// process into a raw 256-bit key, so that opening a database stays fast
// instead of paying the engine's key derivation on every open.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chenglan {

class DbKey {
public:
    static DbKey fromPassphrase(std::string_view passphrase);
    // The engine's raw-key literal: x'<64 hex digits>'.
    std::string pragmaLiteral() const;

private:
    std::array<std::uint8_t, 32> bytes_{};
};

}  // namespace chenglan
