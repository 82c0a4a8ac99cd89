#pragma once
// The key of the account-set databases. A pass phrase is stretched into a raw
// 256-bit key, on purpose slowly; the stretched key is what Config.ini keeps
// (see stored()), so that a program opens its sets without stretching again.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chenglan {

class DbKey {
  public:
    static DbKey fromPassphrase(std::string_view passphrase);
    // The stored form of a key, as stored() writes it; nullopt for other text.
    static std::optional<DbKey> fromStored(std::string_view text);
    // The engine's raw-key literal: x'<64 hex digits>'.
    std::string pragmaLiteral() const;
    // The form Config.ini keeps: the raw-key literal.
    std::string stored() const { return pragmaLiteral(); }

    bool operator==(const DbKey&) const = default;

  private:
    std::array<std::uint8_t, 32> bytes_{};
};

}  // namespace chenglan
