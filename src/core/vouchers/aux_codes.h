#pragma once
// The auxiliary codes of voucher lines at save: a line keeps only the codes
// of the dimensions its account carries (iteminfo bmhs, xmhs, khhs, tjhs),
// and every code it keeps must be in its dictionary. Optionally a carried
// dimension must have a code. Read once for a voucher or a whole import.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;

// The dimensions an account carries, in the order department, project,
// partner, statistics.
struct CarriedDimensions {
    std::array<bool, 4> carried{};
    bool any() const { return carried[0] || carried[1] || carried[2] || carried[3]; }
    friend bool operator==(const CarriedDimensions&, const CarriedDimensions&) = default;
};

// The line's four codes in that order.
std::array<std::string*, 4> lineAuxCodes(VoucherLine& line);
std::array<const std::string*, 4> lineAuxCodes(const VoucherLine& line);

class AuxCodeRules {
  public:
    // Throws DbError.
    static AuxCodeRules load(Database& db, bool requireCodes);

    CarriedDimensions carriedBy(std::string_view account) const;
    // Blanks the codes of dimensions the line's account does not carry and
    // trims the blanks around the others.
    void clearUncarried(VoucherLine& line) const;
    // Why line `lineNumber` (1-based) cannot be saved: a code that is not in
    // its dictionary, or, when codes are required, a carried dimension
    // without code. Expects clearUncarried first.
    std::optional<std::string> refusal(const VoucherLine& line, int lineNumber) const;

  private:
    std::map<std::string, CarriedDimensions, std::less<>> accounts_;  // only those carrying any
    std::array<std::set<std::string, std::less<>>, 4> codes_;
    bool requireCodes_ = false;
};

}  // namespace chenglan
